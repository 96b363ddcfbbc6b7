/*
 * Runs the workspace picker: reads fill private members, and update() turns those into the rows,
 * cards and counts the page binds to. start() chooses between a full read, an invitations-only
 * read and a plain failure. fetch() leaves its results in the read... members, and acceptReply()
 * moves them into the lists on show. User actions go through WorkspacePickerActions, which reaches
 * back into this state through PickerScreen. A search or filter change takes the shorter path of
 * updateList(), which reuses rows already built. Coroutines here can outlive the screen, so they
 * check a QPointer before touching members after a wait.
 */
#include "account_selection_screen_state.h"

#include "core/errors.h"
#include "entity_search/rank_entity_search.h"
#include "screens/account/workspace_name_dialog_state.h"
#include "kits/workspace/ws_confirm.h"
#include "kits/workspace/ws_ui.h"
#include "kits/base/navigator.h"
#include "screens/account/account_screen_ids.h"
#include "kits/base/app_brightness.h"
#include "kits/base/app_colors.h"
#include "services/api/user_messages.h"

#include <QHash>
#include <QJSValue>
#include <QJsonDocument>
#include <QPointer>
#include <exception>
#include <nlohmann/json.hpp>

namespace {

const QString kPrefix = QStringLiteral("[WORKSPACES] ");

bool owns(const AccountMembership& m) { return m.role == QStringLiteral("owner"); }

// Names differing only in case or outer spaces get one key: " Acme " and "acme" both give "acme".
QString nameKey(const QString& name) { return name.trimmed().toLower(); }

QVariantMap chip(const QString& label, const QColor& fill, const QColor& ink) {
  return {{QStringLiteral("label"), label}, {QStringLiteral("fill"), fill}, {QStringLiteral("ink"), ink}};
}

// Goes through JSON text so that AccountMembership::fromJson() can read the entries. Anything that
// is not a list gives an empty result, and list entries that are not objects are skipped.
std::vector<AccountMembership> membershipsFrom(const QVariant& given) {
  std::vector<AccountMembership> out;
  // A list handed through a page's `var` property arrives as a script value.
  const QVariant list = given.canConvert<QJSValue>() ? given.value<QJSValue>().toVariant() : given;
  const QByteArray bytes = QJsonDocument::fromVariant(list).toJson(QJsonDocument::Compact);
  // The last argument turns exceptions off: bad text gives a discarded value, which fails the
  // is_array() check below.
  const Json parsed = Json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
  if (!parsed.is_array()) return out;
  for (const Json& item : parsed)
    if (item.is_object()) out.push_back(AccountMembership::fromJson(item));
  return out;
}

// Drops the action's answer so it can be launched as a void task. The parameter is by value, so
// the coroutine frame owns the action while it waits.
QCoro::Task<void> finish(QCoro::Task<bool> action) { co_await std::move(action); }

// Stands in for the user's reply when there is no dialog host: a question that cannot be asked
// counts as refused.
QCoro::Task<bool> noAnswer() { co_return false; }

// The strings are the role names the page's delegates bind to, so renaming one means changing the
// page with it.
KeyedListModel<WorkspaceListRow>::Roles workspaceRoles() {
  using R = WorkspaceListRow;
  return {{"accountId", &R::accountId}, {"name", &R::name},         {"subtitle", &R::subtitle},
          {"chips", &R::chips},         {"menu", &R::menu},         {"muted", &R::muted},
          {"initials", &R::initials},   {"tintFill", &R::tintFill}, {"tintInk", &R::tintInk},
          {"roleLabel", &R::roleLabel}, {"owner", &R::owner}};
}

KeyedListModel<InvitationListRow>::Roles invitationRoles() {
  using R = InvitationListRow;
  return {{"accountId", &R::accountId}, {"name", &R::name},     {"roleLabel", &R::roleLabel},
          {"meta", &R::meta},           {"access", &R::access}, {"initials", &R::initials}};
}

}  // namespace

// The narrow view of the screen that the actions work through; being nested, it may use the
// state's private members. It holds a plain reference, so it must not be called once the state is
// gone.
class AccountSelectionScreenState::PickerScreen final : public WorkspacePickerActions::Screen {
 public:
  explicit PickerScreen(AccountSelectionScreenState& state) : state_(state) {}

  bool shown() const override { return state_.isShown(); }
  int workspacesListed() const override { return int(state_.workspaces_.size()); }
  std::optional<AccountMembership> saved() const override { return state_.saved_; }
  // A full update() follows because the saved membership feeds both its own card and the fallback
  // in computeResume().
  void keepSaved(const AccountMembership& m) override {
    state_.saved_ = m;
    state_.update();
  }
  QCoro::Task<void> fullLoad() override { return state_.fullLoad(); }
  void busyChanged() override {
    Q_EMIT state_.busyChanged();
    Q_EMIT state_.changed();  // cards show their spinner
  }
  void showError(const QString& text) override { state_.showNotice(text, NoticeKind::Error); }
  void showInfo(const QString& text) override { state_.showNotice(text, NoticeKind::Info); }
  QCoro::Task<bool> confirm(WsConfirm ask) override {
    DialogHost* host = state_.dialogs();
    return host ? host->ask(std::move(ask)) : noAnswer();
  }
  QCoro::Task<std::optional<QString>> askName(WorkspacePickerActions::NameUse use, QString start) override {
    return state_.nameDialog_->ask(use == WorkspacePickerActions::NameUse::rename
                                       ? WorkspaceNameDialogState::Use::rename
                                       : WorkspaceNameDialogState::Use::create,
                                   std::move(start));
  }
  QCoro::Task<void> openTeam() override { return state_.services_->openTeam(); }

 private:
  AccountSelectionScreenState& state_;
};

// The segment models and the name dialog take this object as parent, which deletes them. The
// actions are made last, since they are given services_ and a screen that refers to this object.
AccountSelectionScreenState::AccountSelectionScreenState(QObject* parent)
    : ScreenState(parent),
      rows_(workspaceRoles(), [](const WorkspaceListRow& r) { return r.accountId; }),
      invitationRows_(invitationRoles(), [](const InvitationListRow& r) { return r.accountId; }),
      segments_(WsSegment::model(this)),
      phoneSegments_(WsSegment::model(this)),
      nameDialog_(new WorkspaceNameDialogState(this)) {
  awaitRead();
  // Chip colours follow the theme.
  connect(&AppBrightness::instance(), &AppBrightness::changed, this, &AccountSelectionScreenState::update);
  actions_ = std::make_unique<WorkspacePickerActions>(services_, std::make_shared<PickerScreen>(*this));
}

// The state and its actions each hold the services, so both must be given the new ones or they
// would work on different sets.
void AccountSelectionScreenState::setServices(AccountSelectionServicesPtr services) {
  services_ = std::move(services);
  actions_->setServices(services_);
}

// The actions go first: an action waiting on the name dialog wakes when the dialog goes, finds them
// gone and stops.
AccountSelectionScreenState::~AccountSelectionScreenState() { actions_.reset(); }

void AccountSelectionScreenState::registerOnSelected(const QString& name, WorkspacePickerActions::OnSelected f) {
  WorkspacePickerCallbacks::registerOnSelected(name, std::move(f));
}

void AccountSelectionScreenState::registerOnSignOut(const QString& name, WorkspacePickerActions::OnSignOut f) {
  WorkspacePickerCallbacks::registerOnSignOut(name, std::move(f));
}

void AccountSelectionScreenState::useCallbacks(const QString& onSelected, const QString& onSignOut) {
  setOnSelected(WorkspacePickerCallbacks::onSelected(onSelected));
  setOnSignOut(WorkspacePickerCallbacks::onSignOut(onSignOut));
}

void AccountSelectionScreenState::setOnSelected(WorkspacePickerActions::OnSelected f) {
  actions_->setOnSelected(std::move(f));
}

// offersSignOut is announced by changed(), so the page learns of the new callback only through
// this update().
void AccountSelectionScreenState::setOnSignOut(WorkspacePickerActions::OnSignOut f) {
  actions_->setOnSignOut(std::move(f));
  update();
}

// Has three outcomes. Without a list, everything is read. With an empty list and an error text,
// that error is shown and nothing is read. Otherwise the given workspaces are shown at once and
// only the invitations are fetched.
void AccountSelectionScreenState::start(const QVariant& initialAccounts, const QString& initialError) {
  // Must come first: the coroutines launched below give up after a wait when the screen does not
  // count as shown.
  setShown(true);
  launchAndLog(sessionSnapshot(), kPrefix);
  launchAndLog(loadOpenedAt(), kPrefix);
  if (!initialAccounts.isValid() || initialAccounts.isNull()) {
    launchAndLog(fullLoad(), kPrefix);
    return;
  }
  workspaces_ = membershipsFrom(initialAccounts);
  if (!initialError.isEmpty() && workspaces_.empty()) {
    failWithoutRead(initialError);
    update();
    return;
  }
  update();
  launchAndLog(invitationsOnly(), kPrefix);
}

void AccountSelectionScreenState::retry() { launchAndLog(fullLoad(), kPrefix); }

// Finds the user's e-mail and the workspace saved on the device. Members are written only after
// the last wait, so the page gets both in one update().
QCoro::Task<void> AccountSelectionScreenState::sessionSnapshot() {
  QPointer<ScreenState> self(this);
  // The local copy keeps this services object alive through the wait, even if setServices()
  // replaces it meanwhile.
  const AccountSelectionServicesPtr services = services_;
  std::optional<QString> email;
  {
    auto job = services->userEmail();
    email = co_await std::move(job);
  }
  if (!ScreenState::stillShown(self)) co_return;
  std::optional<AccountMembership> saved = services_->selectedAccount();
  if (!saved) {
    auto job = services->loadCachedSelectedAccount();
    saved = co_await std::move(job);
  }
  if (!ScreenState::stillShown(self)) co_return;
  email_ = email;
  // Finding nothing leaves the earlier value alone, as another read may have filled it in the
  // meantime.
  if (saved) saved_ = saved;
  update();
}

QCoro::Task<void> AccountSelectionScreenState::loadOpenedAt() {
  QPointer<ScreenState> self(this);
  const AccountSelectionServicesPtr services = services_;
  auto job = services->openedAt();
  auto times = co_await std::move(job);
  if (!ScreenState::stillShown(self)) co_return;
  openedAt_ = std::move(times);
  update();
}

// Reads workspaces and invitations, then the opening times again if the reply was accepted.
// retry() comes here too, even when the failed read was for invitations only.
QCoro::Task<void> AccountSelectionScreenState::fullLoad() {
  QPointer<AccountSelectionScreenState> self(this);
  // Set before reload(), because fetch() picks its branch by this flag.
  invitesOnly_ = false;
  invitationError_.clear();
  co_await reload();
  // acceptReply() raises the flag for a whole read; the exchange lowers it again, so one accepted
  // read leads to one reload of the times.
  if (self && std::exchange(self->acceptedWhole_, false)) {
    auto times = self->loadOpenedAt();
    co_await std::move(times);
  }
}

QCoro::Task<void> AccountSelectionScreenState::invitationsOnly() {
  invitesOnly_ = true;
  co_await reload();
}

// The Json returned is only a token: null for a dropped read, an empty object for a finished one.
// The real results travel in the read... members, which acceptReply() empties.
QCoro::Task<Json> AccountSelectionScreenState::fetch() {
  QPointer<AccountSelectionScreenState> self(this);
  // Noted before the first wait, so that the coroutine can later tell whether a newer read has
  // begun.
  const quint64 mine = currentRequest();
  readFailure_.reset();
  const AccountSelectionServicesPtr services = services_;
  if (invitesOnly_) {
    std::optional<QString> failure;
    std::vector<AccountMembership> invites;
    try {
      auto job = services->listInvitations();
      invites = co_await std::move(job);
    } catch (const std::exception& e) {
      failure = UserMessages::friendly(&e, QStringLiteral("load invitations"));
    }
    // The screen is gone or a newer read is running: this result is dropped without touching any
    // member.
    if (!self || !self->isCurrent(mine)) co_return Json();
    // With workspaces on show, a failure here becomes a message beside them. Only with none to
    // show does it fail the read.
    if (failure && self->workspaces_.empty()) {
      self->readFailure_ = failure;
      throw FormatError(*failure);
    }
    self->readInvites_ = std::move(invites);
    self->readInviteError_ = failure.value_or(QString());
    co_return Json::object();
  }
  // The failure is kept as text and dealt with after the handler, because co_await is not allowed
  // inside a catch block and the fallback below may need to wait.
  std::optional<QString> failure;
  std::vector<AccountMembership> accounts;
  try {
    auto job = services->loadAccounts();
    accounts = co_await std::move(job);
  } catch (const std::exception& e) {
    failure = UserMessages::friendly(&e, QStringLiteral("load accounts"));
  }
  if (!self || !self->isCurrent(mine)) co_return Json();
  if (failure) {
    // The list could not be fetched: the workspace used last on this device is still offered.
    std::optional<AccountMembership> saved = self->services_->selectedAccount();
    if (!saved) {
      auto job = services->loadCachedSelectedAccount();
      saved = co_await std::move(job);
      if (!self || !self->isCurrent(mine)) co_return Json();
    }
    if (saved) self->saved_ = saved;
    self->readFailure_ = failure;
    // The throw marks the read as failed; the text for the user comes from readFailure_, by way of
    // failureText().
    throw FormatError(*failure);
  }
  std::vector<AccountMembership> invites;
  QString inviteError;
  // Failing invitations do not spoil a good workspace list: the text is kept and the read still
  // succeeds.
  try {
    auto job = services->listInvitations();
    invites = co_await std::move(job);
  } catch (const std::exception& e) {
    inviteError = UserMessages::friendly(&e, QStringLiteral("load invitations"));
  }
  if (!self) co_return Json();
  self->readAccounts_ = std::move(accounts);
  self->readInvites_ = std::move(invites);
  self->readInviteError_ = inviteError;
  co_return Json::object();
}

// Puts the results of fetch() in place. The result is false when there are no workspaces, even if
// invitations came in.
bool AccountSelectionScreenState::acceptReply(const Json&) {
  if (!invitesOnly_) {
    workspaces_ = std::move(readAccounts_);
    // A moved-from vector is valid but its content is unspecified; clearing it makes it surely
    // empty for the next read.
    readAccounts_.clear();
    if (auto selected = services_->selectedAccount()) saved_ = selected;
    acceptedWhole_ = true;
  }
  invitations_ = std::move(readInvites_);
  readInvites_.clear();
  invitationError_ = readInviteError_;
  return !workspaces_.empty();
}

// Prefers the wording fetch() worked out and takes it away, so it cannot be shown for a later
// failure. Other exceptions are worded by the kind of read that was running.
QString AccountSelectionScreenState::failureText(const std::exception& e) {
  if (readFailure_) return *std::exchange(readFailure_, std::nullopt);
  return UserMessages::friendly(&e, invitesOnly_ ? QStringLiteral("load invitations") : QStringLiteral("load accounts"));
}

void AccountSelectionScreenState::showNotice(const QString& text, NoticeKind kind) {
  // A new notice takes the place of the one on show.
  notice_ = text;
  noticeKind_ = kind;
  // Grows even when the text is the same as before, so the page can tell a repeated notice from
  // the old one.
  ++noticeSerial_;
  Q_EMIT noticeChanged();
}

void AccountSelectionScreenState::dismissNotice() {
  if (notice_.isEmpty()) return;
  notice_.clear();
  noticeKind_ = NoticeKind::None;
  Q_EMIT noticeChanged();
}

void AccountSelectionScreenState::launch(QCoro::Task<bool> action) { launchAndLog(finish(std::move(action)), kPrefix); }

// Returns a copy, so the caller's membership stays intact when a reload replaces the list.
std::optional<AccountMembership> AccountSelectionScreenState::workspace(const QString& accountId) const {
  for (const auto& m : workspaces_)
    if (m.accountId == accountId) return m;
  return std::nullopt;
}

std::optional<AccountMembership> AccountSelectionScreenState::invitation(const QString& accountId) const {
  for (const auto& m : invitations_)
    if (m.accountId == accountId) return m;
  return std::nullopt;
}

// An id no longer in the list, such as one from a row that a reload has just removed, is ignored.
void AccountSelectionScreenState::selectWorkspace(const QString& accountId) {
  if (auto m = workspace(accountId)) launch(actions_->select(*m));
}

void AccountSelectionScreenState::continueSaved() { launch(actions_->continueWithSaved()); }

void AccountSelectionScreenState::createWorkspace() { launch(actions_->create()); }

// The action strings come from menuOf(); an unknown one, like an unknown workspace, does nothing.
void AccountSelectionScreenState::menuAction(const QString& accountId, const QString& action) {
  const auto m = workspace(accountId);
  if (!m) return;
  if (action == QStringLiteral("rename"))
    launch(actions_->rename(*m));
  else if (action == QStringLiteral("team"))
    launch(actions_->manageTeam(*m));
  else if (action == QStringLiteral("delete"))
    launch(actions_->remove(*m));
}

void AccountSelectionScreenState::acceptInvitation(const QString& accountId) {
  if (auto m = invitation(accountId)) launch(actions_->accept(*m));
}

void AccountSelectionScreenState::declineInvitation(const QString& accountId) {
  if (auto m = invitation(accountId)) launch(actions_->decline(*m));
}

void AccountSelectionScreenState::signInAgain() { launch(actions_->signInAgain()); }

// The text is kept as typed, while filtering() trims it: a single space is stored here but does
// not count as a search.
void AccountSelectionScreenState::setSearch(const QString& text) {
  if (text == search_) return;
  search_ = text;
  updateList();
}

void AccountSelectionScreenState::setFilter(int filter) {
  if (filter == filter_) return;
  filter_ = filter;
  updateList();
}

std::optional<QDateTime> AccountSelectionScreenState::openedAt(const QString& accountId) const {
  const auto it = openedAt_.constFind(accountId);
  if (it == openedAt_.constEnd()) return std::nullopt;
  return *it;
}

// Picks the workspace opened last. With A opened at 09:00, B at 11:00 and C never, B wins. When no
// time is known, the saved workspace is used, but only if it is still in the list.
std::optional<AccountMembership> AccountSelectionScreenState::computeResume() const {
  // A search or filter has no card to resume, so that workspace goes back among the rows and can
  // be found there.
  if (filtering() || workspaces_.empty()) return std::nullopt;
  const AccountMembership* best = nullptr;
  QDateTime bestAt;
  for (const auto& m : workspaces_) {
    const auto at = openedAt(m.accountId);
    if (!at) continue;
    if (!best || *at > bestAt) {  // of two equal times the earlier in the list stays
      best = &m;
      bestAt = *at;
    }
  }
  if (best) return *best;
  if (!saved_ || saved_->accountId.isEmpty()) return std::nullopt;
  return workspace(saved_->accountId);
}

// Reads resume_, so computeResume() must have run first. Order is kept from workspaces_ until a
// search ranks the names.
std::vector<AccountMembership> AccountSelectionScreenState::computeListed() const {
  const auto& resume = resume_;
  std::vector<AccountMembership> pool;
  for (const auto& m : workspaces_) {
    if (resume && m.accountId == resume->accountId) continue;
    // Filter 1 keeps owned workspaces and 2 the shared ones; any other value keeps both.
    if (filter_ == 1 && !owns(m)) continue;
    if (filter_ == 2 && owns(m)) continue;
    pool.push_back(m);
  }
  const QString query = search_.trimmed().toLower();
  if (query.isEmpty()) return pool;
  // The member e-mail first, in list order; then the names, as the ranked search orders them.
  std::vector<AccountMembership> out;
  std::vector<entity_search::EntitySearchCandidate<std::size_t>> rest;
  // Each candidate carries its index in pool as its value. If pool is Acme, Beta, Annex and "ann"
  // is found in Beta's e-mail, Beta goes straight to the result. Annex is ranked with value 2,
  // which leads back to pool[2]. As e-mail matches are not ranked, no workspace appears twice.
  for (std::size_t i = 0; i < pool.size(); ++i) {
    if (pool[i].userEmail.toLower().contains(query))
      out.push_back(pool[i]);
    else
      rest.push_back({i, pool[i].accountName, {}});
  }
  for (const auto& match : entity_search::rankEntitySearch(search_, rest, {.preparation = &searchTexts_})) out.push_back(pool[match.value]);
  return out;
}

// Counts over all workspaces and not just the listed ones, so a duplicate stays marked when its
// twin is filtered out.
QHash<QString, int> AccountSelectionScreenState::nameCounts() const {
  QHash<QString, int> out;
  for (const auto& m : workspaces_) ++out[nameKey(m.accountName)];
  return out;
}

// The entries depend on how many workspaces there are, so a change in that number makes the built
// rows out of date.
QVariantList AccountSelectionScreenState::menuOf(const AccountMembership& m) const {
  QVariantList out;
  for (const auto& e : WorkspacePickerActions::menuEntries(m, int(workspaces_.size())))
    out.append(QVariantMap{{QStringLiteral("action"), e.action},
                           {QStringLiteral("label"), e.label},
                           {QStringLiteral("icon"), WsUi::workspaceGlyph(e.icon)},
                           {QStringLiteral("destructive"), e.destructive}});
  return out;
}

WorkspaceListRow AccountSelectionScreenState::rowOf(const AccountMembership& m, const QHash<QString, int>& nameCounts,
                                                    bool dark) const {
  const bool muted = m.companyCount == 0;
  const auto tint = WsUi::monogramTint(m.accountName, muted, dark);
  QVariantList chips;
  auto toned = [&](const QString& label, const QString& tone) {
    const auto [fill, ink] = WsUi::chipTint(tone, dark);
    chips.append(chip(label, fill, ink));
  };
  toned(m.roleLabel(), owns(m) ? QStringLiteral("owner") : QStringLiteral("role"));
  const QString key = nameKey(m.accountName);
  // Blank names have an empty key and are never called duplicates, however many there are.
  if (!key.isEmpty() && nameCounts.value(key) >= 2) toned(QStringLiteral("Duplicate name"), QStringLiteral("pending"));
  if (!owns(m)) toned(QStringLiteral("Shared with you"), QString());
  const QString clause = WsMeta::accessClause(m.roleSummary());
  WorkspaceListRow row;
  row.accountId = m.accountId;
  row.name = m.accountName;
  row.subtitle = WsMeta::line(clause, m.companyCount, m.createdAt, openedAt(m.accountId), owns(m), false);
  row.chips = chips;
  row.menu = menuOf(m);
  row.muted = muted;
  row.initials = WsUi::initials(m.accountName);
  row.tintFill = tint.first;
  row.tintInk = tint.second;
  row.roleLabel = m.roleLabel();
  row.owner = owns(m);
  return row;
}

// The values are given by position and must follow the order of the fields in
// AccountWorkspaceCard. Several are strings side by side, so a swapped pair would still compile.
AccountWorkspaceCard AccountSelectionScreenState::cardOf(const AccountMembership& m) const {
  const QString clause = WsMeta::accessClause(m.roleSummary());
  return {true,
          m.accountId,
          m.accountName,
          m.roleLabel(),
          WsMeta::line(clause, m.companyCount, m.createdAt, openedAt(m.accountId), owns(m), true),
          m.roleLabel() + QStringLiteral(" · ") + clause,
          WsUi::initials(m.accountName),
          menuOf(m)};
}

// Needed after a change to memberships, opening times or theme, since built rows hold texts and
// colours made from all of them.
void AccountSelectionScreenState::update() {
  builtRows_.clear();
  std::vector<InvitationListRow> invites;
  for (const auto& m : invitations_) {
    const QString clause = WsMeta::accessClause(m.roleSummary());
    invites.push_back({m.accountId, m.accountName, m.roleLabel(),
                       WsMeta::line(clause, m.companyCount, m.createdAt, openedAt(m.accountId), owns(m), true),
                       m.roleLabel() + QStringLiteral(" · ") + clause, WsUi::initials(m.accountName)});
  }
  invitationRows_.setRows(std::move(invites));
  countSegments();
  // Must precede pickRows(), which leaves the resumed workspace out of the list.
  resume_ = computeResume();
  pickRows();
  Q_EMIT changed();
  Q_EMIT listChanged();
}

// Suits only a changed search or filter: the memberships are the same, so comparing ids is enough
// to see whether the resume card appeared or went.
void AccountSelectionScreenState::updateList() {
  const auto resumeBefore = resume_ ? resume_->accountId : QString();
  resume_ = computeResume();
  pickRows();
  if ((resume_ ? resume_->accountId : QString()) != resumeBefore) Q_EMIT changed();
  Q_EMIT listChanged();
}

// Takes each listed row from builtRows_ and builds it only when it is missing there. Rows hidden
// by a filter are thus built when they are first listed.
void AccountSelectionScreenState::pickRows() {
  listed_ = computeListed();
  const bool dark = AppBrightness::instance().dark();
  std::optional<QHash<QString, int>> counts;
  std::vector<WorkspaceListRow> rows;
  rows.reserve(listed_.size());
  for (const auto& m : listed_) {
    auto built = builtRows_.constFind(m.accountId);
    if (built == builtRows_.constEnd()) {
      // Counted at the first missing row and at most once per call; when every row is already
      // built, it is not counted at all.
      if (!counts) counts = nameCounts();
      built = builtRows_.insert(m.accountId, rowOf(m, *counts, dark));
    }
    rows.push_back(*built);
  }
  rows_.setRows(std::move(rows));
}

AccountWorkspaceCard AccountSelectionScreenState::resume() const {
  return resume_ ? cardOf(*resume_) : AccountWorkspaceCard{};
}

// Built from the saved membership itself, so the card can be shown even when the workspace list
// could not be loaded.
AccountWorkspaceCard AccountSelectionScreenState::saved() const {
  if (!saved_) return {};
  AccountWorkspaceCard card = cardOf(*saved_);
  card.menu.clear();  // the saved-workspace card has none
  return card;
}

// The number covers the rows below the heading. Five workspaces with one to resume read "OTHER
// WORKSPACES · 4"; with none to resume, "ALL WORKSPACES · 5".
QString AccountSelectionScreenState::heading() const {
  const QString n = QString::number(listed().size());
  if (filtering()) return QStringLiteral("MATCHING WORKSPACES · ") + n;
  return resumeMembership() ? QStringLiteral("OTHER WORKSPACES · ") + n : QStringLiteral("ALL WORKSPACES · ") + n;
}

// One listed workspace with a menu entry is enough for the hint; if none has any, the text is
// empty.
QString AccountSelectionScreenState::headingHint() const {
  for (const auto& m : listed())
    if (!WorkspacePickerActions::menuEntries(m, int(workspaces_.size())).empty())
      return QStringLiteral("Rename and delete live in the row menu");
  return {};
}

QString AccountSelectionScreenState::noMatchTitle() const {
  const QString text = search_.trimmed();
  // Without a search text, only the filter can have emptied the list, so the message speaks of the
  // filter.
  if (text.isEmpty()) return QStringLiteral("Nothing in this filter yet");
  return QStringLiteral("No workspace matches \"") + text + QStringLiteral("\"");
}

// Each row's position is the number computeListed() tests in filter_: 0 all, 1 owned, 2 shared.
// The order must stay the same in both models. Five workspaces with two owned give 5, 2 and 3.
void AccountSelectionScreenState::countSegments() {
  int mine = 0;
  for (const auto& m : workspaces_)
    if (owns(m)) ++mine;
  const int all = int(workspaces_.size());
  segments_->setRows({{QStringLiteral("All"), all}, {QStringLiteral("Owned by me"), mine}, {QStringLiteral("Shared"), all - mine}});
  phoneSegments_->setRows({{QStringLiteral("All"), all}, {QStringLiteral("Mine"), mine}, {QStringLiteral("Shared"), all - mine}});
}
