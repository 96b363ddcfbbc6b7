/*
 * Gathers the user, team, companies and workspaces for the desktop profile page and turns them
 * into texts, pills and table rows. start() launches four independent loads, and each stores what
 * it got and calls rebuild(), which refills the row models and emits changed. That signal in turn
 * refreshes the facts and security rows and, through tell(), the narrower signals. The flows
 * behind the page's actions ask in a dialog where needed, call the services and store the outcome
 * the same way. Since the page can go away during a wait, they check that it is still shown before
 * using it again.
 */
#include "desktop_profile_screen_state.h"

#include "kits/base/notify_groups.h"

#include "app_state/demo_mode.h"
#include "core/clock.h"
#include "core/errors.h"
#include "core/log.h"
#include "core/value_notifier.h"
#include "desktop_profile_texts.h"
#include "kits/base/dialog_host.h"
#include "screens/account/account_screen_ids.h"
#include "kits/base/app_brightness.h"
#include "kits/base/app_colors.h"
#include "services/api/user_messages.h"
#include "services/sync/company_type_resolver.h"
#include "utils/secure_storage.h"

#include <QPointer>
#include <QUrl>
#include <cmath>
#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;

namespace {

const QString kLog = u"[PROFILE] "_s;
const QString kTypeDialog = u"qrc:/Velmora/Desktop/BusinessTypeDialog.qml"_s;

// Read afresh at each call, so a rebuild after a theme change picks up the new colours.
bool dark() { return AppBrightness::instance().dark(); }

QString dash() { return QString::fromUtf8("—"); }

// At least `limit` wide, or a width the layout does not bound.
bool atLeast(qreal width, qreal limit) { return !std::isfinite(width) || width >= limit; }

}  // namespace

// Each model is given the field that identifies a row: the e-mail for members, the guid for
// companies, the account id for workspaces, the label for facts and security rows. Two rows of one
// model therefore need different keys.
DesktopProfileScreenState::DesktopProfileScreenState(QObject* parent)
    : ScreenState(parent),
      memberRows_(new KeyedListModel<ProfileMemberRow>(
          {{"email", &ProfileMemberRow::email},
           {"initial", &ProfileMemberRow::initial},
           {"handle", &ProfileMemberRow::handle},
           {"role", &ProfileMemberRow::role},
           {"status", &ProfileMemberRow::status},
           {"statusFill", &ProfileMemberRow::statusFill},
           {"statusInk", &ProfileMemberRow::statusInk},
           {"menuMark", &ProfileMemberRow::menuMark}},
          [](const ProfileMemberRow& r) { return r.email; }, this)),
      companyRows_(new KeyedListModel<ProfileCompanyRow>(
          {{"guid", &ProfileCompanyRow::guid},
           {"name", &ProfileCompanyRow::name},
           {"typeLabel", &ProfileCompanyRow::typeLabel},
           {"typeSet", &ProfileCompanyRow::typeSet},
           {"chipFill", &ProfileCompanyRow::chipFill},
           {"chipInk", &ProfileCompanyRow::chipInk}},
          [](const ProfileCompanyRow& r) { return r.guid; }, this)),
      workspaceRows_(new KeyedListModel<ProfileWorkspaceRow>(
          {{"accountId", &ProfileWorkspaceRow::accountId},
           {"name", &ProfileWorkspaceRow::name},
           {"meta", &ProfileWorkspaceRow::meta},
           {"current", &ProfileWorkspaceRow::current}},
          [](const ProfileWorkspaceRow& r) { return r.accountId; }, this)) {
  factsModel_ = new KeyedListModel<ProfileFact>(
      {{"label", &ProfileFact::label},
       {"value", &ProfileFact::value}},
      [](const ProfileFact& r) { return r.label; }, this);
  factsModel_->setRows(facts());
  // Facts are derived from several loads, so they are worked out again on every change instead of
  // in each load.
  connect(this, &DesktopProfileScreenState::changed, this, [this] { factsModel_->setRows(facts()); });

  securityRowsModel_ = new KeyedListModel<ProfileSecurityRow>(
      {{"icon", &ProfileSecurityRow::icon},
       {"label", &ProfileSecurityRow::label},
       {"value", &ProfileSecurityRow::value},
       {"trailing", &ProfileSecurityRow::trailing},
       {"trailingColor", &ProfileSecurityRow::trailingColor}},
      [](const ProfileSecurityRow& r) { return r.label; }, this);
  securityRowsModel_->setRows(securityRows());
  connect(this, &DesktopProfileScreenState::changed, this, [this] { securityRowsModel_->setRows(securityRows()); });
  businessTypes_ = WsChoice::model(this);
  teamColumns_->setRows(teamColumns());
  // Connected last: Qt calls slots in connection order, so the facts and security rows are up to
  // date before the narrower signals go out.
  connect(this, &DesktopProfileScreenState::changed, this, &DesktopProfileScreenState::tell);
}

// Splits the broad changed signal into five, each paired with the values it stands for and a store
// of what was last told. A value newly shown under one of these signals belongs in that signal's
// list too. Pills and the team mode are wrapped in QVariant so that they fit in the same list.
void DesktopProfileScreenState::tell() {
  using S = DesktopProfileScreenState;
  tellIfMoved(this, toldHero_, {initials(), displayName(), email(), QVariant::fromValue(verifiedPill()), QVariant::fromValue(rolePill())}, &S::heroChanged);
  tellIfMoved(this, toldWorkspace_,
              {workspaceName(), workspaceCreated(), accessClauses(), accessNote(), showsWorkspaceSettings()},
              &S::workspaceChanged);
  tellIfMoved(this, toldTeam_, {showsTeam(), QVariant::fromValue(teamMode()), teamError()}, &S::teamChanged);
  tellIfMoved(this, toldTypes_, {showsTypes(), QVariant::fromValue(typesPill()), noCompanies()}, &S::typesChanged);
  tellIfMoved(this, toldWorkspaces_, {workspaceCount(), workspacesNote(), signingOut()}, &S::workspacesChanged);
}

void DesktopProfileScreenState::setServices(DesktopProfileServicesPtr services) { services_ = std::move(services); }

DesktopProfileServices& DesktopProfileScreenState::services() {
  // Default services are made on first use, so setServices() has to come before start() for other
  // ones to be used throughout.
  if (!services_) services_ = std::make_shared<DesktopProfileServices>();
  return *services_;
}

void DesktopProfileScreenState::setPageWidth(qreal width) {
  const bool wasTwo = twoColumns();
  pageWidth_ = width;
  // The layout depends on the threshold alone, so going from 1200 to 1300 is silent while 1100 to
  // 1200 emits.
  if (wasTwo != twoColumns()) Q_EMIT pageWidthChanged();
}

void DesktopProfileScreenState::setTeamWidth(qreal width) {
  const bool wasWide = teamWide();
  teamWidth_ = width;
  if (wasWide == teamWide()) return;
  // The columns are swapped before the signal, so a listener that reads them already finds the new
  // set.
  teamColumns_->setRows(teamColumns());
  Q_EMIT teamWidthChanged();
}

// The limit itself counts as wide: 1180 gives two columns and 1179 gives one.
bool DesktopProfileScreenState::twoColumns() const { return atLeast(pageWidth_, 1180); }
bool DesktopProfileScreenState::teamWide() const { return atLeast(teamWidth_, 820); }

std::optional<AccountMembership> DesktopProfileScreenState::membership() const {
  // Being const, this does not create the default services; until something else has, there is no
  // membership.
  return services_ ? services_->selectedAccount() : std::nullopt;
}

// ---- texts ----

QString DesktopProfileScreenState::email() const {
  // The membership is kept in a local because the pointer passed on the next line points into it.
  // Either source may be null.
  const auto m = membership();
  return profile_texts::email(user_ ? &*user_ : nullptr, m ? &*m : nullptr);
}

QString DesktopProfileScreenState::displayName() const {
  // Before the user record is read the full name is empty, leaving the e-mail as the one source
  // for the name and the initials.
  return profile_texts::displayName(user_ ? user_->fullName : QString(), email());
}

QString DesktopProfileScreenState::initials() const {
  return profile_texts::initials(user_ ? user_->fullName : QString(), email());
}

DesktopPill DesktopProfileScreenState::pill(const QString& label, const QString& tone, const QString& icon) const {
  const auto colors = profile_texts::toneColors(tone, dark());
  // The last value marks the pill as shown. A pill to be left out is a default DesktopPill, whose
  // shown is false.
  return {label, icon, colors.fill, colors.ink, true};
}

DesktopPill DesktopProfileScreenState::verifiedPill() const {
  // An account counts as unverified until the user record has been read and says otherwise.
  if (user_ && user_->isVerified) return pill(u"Verified"_s, u"green"_s, u"check-circle"_s);
  return pill(u"Unverified"_s, u"amber"_s, u"warning"_s);
}

DesktopPill DesktopProfileScreenState::rolePill() const {
  const auto m = membership();
  return m ? pill(m->roleLabel(), u"violet"_s) : DesktopPill{};
}

std::vector<ProfileFact> DesktopProfileScreenState::facts() const {
  const auto m = membership();
  const auto fact = [](const QString& label, const QString& value) { return ProfileFact{label, value}; };
  const QString since = user_ ? profile_texts::displayDate(user_->createdAt) : dash();
  const QString last = profile_texts::relativeDay(user_ ? user_->lastLogin : std::nullopt, Clock::instance().nowUtc());
  // A count appears as soon as companies are listed, before their types are known. With an empty
  // list it waits for companiesLoaded_, so "not read yet" shows a dash and not a count of zero.
  const QString books =
      !companies_.isEmpty() || companiesLoaded_ ? profile_texts::books(companies_.size()) : dash();
  return {fact(u"Member since"_s, since), fact(u"Last login"_s, last),
          fact(u"Workspace role"_s, m ? m->roleLabel() : dash()), fact(u"Companies"_s, books)};
}

QString DesktopProfileScreenState::workspaceName() const {
  const auto m = membership();
  return m ? m->accountName : u"No workspace selected"_s;
}

QString DesktopProfileScreenState::workspaceCreated() const {
  const auto m = membership();
  if (!m || !m->createdAt) return {};
  return u"Created "_s + profile_texts::displayDate(m->createdAt);
}

QStringList DesktopProfileScreenState::accessClauses() const {
  const auto m = membership();
  return m ? m->accessClauses() : QStringList();
}

QString DesktopProfileScreenState::accessNote() const {
  const auto m = membership();
  // There are three outcomes: a prompt without a workspace, "Limited access" when the membership
  // lists no clauses, and an empty note when accessClauses() has something to show.
  if (!m) return u"Choose a workspace to see what it allows"_s;
  return m->accessClauses().isEmpty() ? u"Limited access"_s : QString();
}

bool DesktopProfileScreenState::showsWorkspaceSettings() const {
  const auto m = membership();
  // Either right is enough for the settings, while the team card below needs the right to manage
  // members.
  return m && (m->canManageMembers() || m->canManageWorkspace());
}

bool DesktopProfileScreenState::showsTeam() const {
  const auto m = membership();
  return m && m->canManageMembers();
}

DesktopProfileScreenState::TeamMode DesktopProfileScreenState::teamMode() const {
  // The order decides what shows. Loading ends with the first answer, and a retry does not bring
  // it back, so the earlier state stays until the retry finishes. An error hides members that were
  // read before it.
  if (!membersLoaded_) return TeamMode::Loading;
  if (membersError_) return TeamMode::Error;
  return members_.empty() ? TeamMode::Empty : TeamMode::Table;
}

std::vector<DTableColumn> DesktopProfileScreenState::teamColumns() const {
  // The card's width picks the columns; the table inside it shares out what the fixed ones leave.
  const auto column = [](const char* key, const QString& label, double width) {
    return DTableColumn{QString::fromLatin1(key), label, width};
  };
  // The widths in the wide set add up to 280 + 280 + 150 = 710, so at the limit of 820 about 110
  // is left for the status column, marked -1. The narrow set drops the e-mail and lets the member
  // column stretch instead.
  if (teamWide())
    return {column("member", u"Member"_s, 280), column("email", u"Email"_s, 280), column("role", u"Role"_s, 150),
            column("status", u"Status"_s, -1)};
  return {column("member", u"Member"_s, -1), column("role", u"Role"_s, 150), column("status", u"Status"_s, 140)};
}

std::vector<ProfileSecurityRow> DesktopProfileScreenState::securityRows() const {
  const QString mail = email();
  const bool verified = user_ && user_->isVerified;
  const auto row = [](const char* icon, const QString& label, const QString& value, const QString& trailing,
                      const QColor& trailingColor) {
    return ProfileSecurityRow{QString::fromLatin1(icon), label, value, trailing, trailingColor};
  };
  // Worked out in any case; for an unverified user the trailing text is empty, so the colour has
  // nothing to paint.
  const QColor green = profile_texts::toneColors(u"green"_s, dark()).ink;
  return {row("mail", u"Email"_s, mail.isEmpty() ? dash() : mail, verified ? u"Verified"_s : QString(), green),
          row("person", u"Signed in as"_s, displayName(), {}, {}),
          row("storage", u"This device"_s, QString::fromUtf8("Windows  ·  Velmora desktop"), {}, {})};
}

bool DesktopProfileScreenState::showsTypes() const {
  const auto m = membership();
  // Without a membership the types are shown, unlike the team card, which stays hidden until a
  // right is known.
  return !m || m->canViewBooks();
}

DesktopPill DesktopProfileScreenState::typesPill() const {
  // A default pill is hidden, so no verdict on the types appears while they are still being
  // resolved.
  if (!companiesLoaded_) return {};
  QList<QString> guids;
  for (const Company& c : companies_) guids << c.guid;
  const auto p = profile_texts::typesPill(guids, types_);
  return pill(p.label, p.tone);
}

QString DesktopProfileScreenState::workspaceCount() const {
  // Empty until the first answer. If that first load fails the count reads "0", with the note
  // explaining that nothing could be listed.
  return workspacesLoaded_ ? QString::number(workspaces_.size()) : QString();
}

QString DesktopProfileScreenState::workspacesNote() const {
  if (!workspacesLoaded_) return u"Loading your workspaces…"_s;
  return workspaces_.empty() ? u"No workspaces could be listed right now."_s : QString();
}

// ---- rows ----

void DesktopProfileScreenState::rebuild() {
  // The row models are filled before changed goes out, so whoever reacts to it sees rows and texts
  // from the same state.
  rebuildMembers();
  rebuildCompanies();
  rebuildWorkspaces();
  Q_EMIT changed();
}

void DesktopProfileScreenState::rebuildMembers() {
  // The mark depends on the viewer's right to manage members, not on the member, so it is the same
  // on every row.
  const bool marks = showsTeam();
  std::vector<ProfileMemberRow> rows;
  rows.reserve(members_.size());
  for (const AccountMember& m : members_) {
    const auto status = profile_texts::memberStatus(m);
    const auto colors = profile_texts::toneColors(status.tone, dark());
    rows.push_back({m.userEmail, profile_texts::memberInitial(m.userEmail), profile_texts::memberHandle(m.userEmail),
                    m.roleLabel(), status.label, colors.fill, colors.ink, marks});
  }
  memberRows_->setRows(std::move(rows));
}

void DesktopProfileScreenState::rebuildCompanies() {
  std::vector<ProfileCompanyRow> rows;
  // The table stops at kTypeRows, though companies_ keeps the full list for the count and the
  // pill.
  for (int i = 0; i < companies_.size() && i < kTypeRows; ++i) {
    const Company& c = companies_.at(i);
    // A guid not in the map gives an empty optional, so a company still being resolved and one
    // without a type both read "Set type" in amber.
    const std::optional<CompanyType> type = types_.value(c.guid);
    const auto colors = profile_texts::toneColors(type ? u"neutral"_s : u"amber"_s, dark());
    rows.push_back({c.guid, c.name, type ? company_types::label(*type) : u"Set type"_s, type.has_value(), colors.fill,
                    colors.ink});
  }
  companyRows_->setRows(std::move(rows));
}

void DesktopProfileScreenState::rebuildWorkspaces() {
  const auto selected = membership();
  std::vector<ProfileWorkspaceRow> rows;
  rows.reserve(workspaces_.size());
  for (const AccountMembership& w : workspaces_) {
    QStringList parts;
    // The count is left out when the workspace does not carry one, and the line is then the role
    // label alone, without a separator.
    if (w.companyCount) parts << profile_texts::books(*w.companyCount);
    parts << w.roleLabel();
    rows.push_back({w.accountId, w.accountName, parts.join(QString::fromUtf8("  ·  ")),
                    selected && selected->accountId == w.accountId});
  }
  workspaceRows_->setRows(std::move(rows));
}

// ---- loads ----

void DesktopProfileScreenState::start() {
  // A second start would connect the signals again and run each reload twice.
  if (started_) return;
  started_ = true;
  // Must come before the loads, which check that the page is shown when they resume; the reload
  // handler below tests it too.
  setShown(true);
  const auto companiesChanged = [this] {
    if (isShown()) launchAndLog(loadCompanies(), kLog);
  };
  // A changed company list and a changed type both lead to a full company load, since that load
  // reads the rows and resolves the types in one pass.
  connect(&SecureStorage::companiesListVersionNotifier(), &CounterNotifier::changed, this, companiesChanged);
  connect(&CompanyTypeResolver::revision(), &CounterNotifier::changed, this, companiesChanged);
  connect(&AppBrightness::instance(), &AppBrightness::changed, this, &DesktopProfileScreenState::rebuild);
  // The selected account decides the role, the rights and the current workspace mark, so a change
  // there rebuilds everything from the data already held.
  services().watchSelectedAccount(this, [this] { rebuild(); });
  // Gives the page its first texts and placeholders before any load has answered.
  rebuild();
  // None of the four waits for another, so a slow or failed one does not hold up the rest.
  launchAndLog(loadUser(), kLog);
  launchAndLog(loadMembers(), kLog);
  launchAndLog(loadWorkspaces(), kLog);
  launchAndLog(loadCompanies(), kLog);
}

QCoro::Task<void> DesktopProfileScreenState::loadUser() {
  QPointer<ScreenState> self(this);
  auto* me = this;
  std::optional<QString> text;
  try {
    auto read = services().storedUser();
    text = co_await std::move(read);
  } catch (...) {
    vlog::print(kLog + u"user not read: "_s + ::errorText(std::current_exception()));
  }
  // An empty text covers both a failed read and no stored user; the page then keeps its fallback
  // texts.
  if (!text || !ScreenState::stillShown(self)) co_return;
  try {
    // Parsing and conversion share one try, so user_ is assigned after both have succeeded and no
    // half-read user is left behind.
    const Json doc = json::parse(text->toUtf8());
    me->user_ = User::fromJson(doc);
  } catch (...) {
    // A damaged record leaves the user unknown; the page goes on without it.
    co_return;
  }
  me->rebuild();
}

QCoro::Task<void> DesktopProfileScreenState::loadMembers() {
  QPointer<ScreenState> self(this);
  auto* me = this;
  std::vector<AccountMember> members;
  std::exception_ptr failed;
  try {
    auto job = services().listMembers();
    members = co_await std::move(job);
  } catch (...) {
    // The error is held until after the shown check, so success and failure share that check and
    // the final rebuild.
    failed = std::current_exception();
  }
  if (!ScreenState::stillShown(self)) co_return;
  me->membersLoaded_ = true;
  if (failed) {
    // A failed load sets the message but leaves members_ as it was; the next success replaces the
    // list and clears the error.
    me->membersError_ = UserMessages::friendly(failed, u"load the team"_s);
  } else {
    me->members_ = std::move(members);
    me->membersError_.reset();
  }
  me->rebuild();
}

QCoro::Task<void> DesktopProfileScreenState::loadWorkspaces() {
  QPointer<ScreenState> self(this);
  auto* me = this;
  std::vector<AccountMembership> list;
  bool ok = true;
  try {
    auto job = services().loadAccounts();
    list = co_await std::move(job);
  } catch (...) {
    ok = false;
    vlog::print(kLog + u"workspaces not listed: "_s + ::errorText(std::current_exception()));
  }
  if (!ScreenState::stillShown(self)) co_return;
  // Set on failure as well, so the note moves on from "Loading your workspaces…". A list from an
  // earlier load is kept.
  me->workspacesLoaded_ = true;
  if (ok) me->workspaces_ = std::move(list);
  me->rebuild();
}

QCoro::Task<void> DesktopProfileScreenState::loadCompanies() {
  QPointer<ScreenState> self(this);
  auto* me = this;
  ++companyLoads_;
  // Every step after a wait first checks that the page is still there.
  const auto giveUp = [&self, me](const std::exception_ptr& error) {
    vlog::print(kLog + u"companies not read: "_s + ::errorText(error));
    if (!ScreenState::stillShown(self)) return;
    me->companiesLoaded_ = true;
    me->rebuild();
  };
  QList<Json> rows;
  try {
    auto read = services().companyRows();
    rows = co_await std::move(read);
  } catch (...) {
    giveUp(std::current_exception());
    co_return;
  }
  if (!ScreenState::stillShown(self)) co_return;
  QList<Company> companies;
  for (const Json& row : DemoMode::withoutSamples(rows))
    companies.push_back({json::textOf(row, "company_guid"), json::textOf(row, "company_name")});
  // Copied and not moved, because the loop below goes on over the local list. Another load may
  // replace companies_ during a wait without disturbing that loop.
  me->companies_ = companies;
  // Shows the names at once; the types then fill in row by row. With three companies that all have
  // guids, and no failure, the page is rebuilt five times: here, once per company and at the end.
  me->rebuild();
  const auto m = me->membership();
  // Without the right to view books no type is asked for. With no membership at all the load
  // carries on, in line with showsTypes().
  if (m && !m->canViewBooks()) {
    me->companiesLoaded_ = true;
    me->rebuild();
    co_return;
  }
  for (const Company& company : companies) {
    // A company without a guid has no key to resolve or store a type under; it still has its row
    // and counts in the total.
    if (company.guid.isEmpty()) continue;
    std::optional<CompanyType> type;
    try {
      auto resolve = me->services().resolveType(company.guid);
      type = co_await std::move(resolve);
    } catch (...) {
      // One failure ends the whole pass. Types stored so far stay, and the companies after it keep
      // what they had.
      giveUp(std::current_exception());
      co_return;
    }
    if (!ScreenState::stillShown(self)) co_return;
    // Stored even when no type came back, so an older type for this company is overwritten.
    me->types_.insert(company.guid, type);
    me->rebuild();
  }
  me->companiesLoaded_ = true;
  me->rebuild();
}

// ---- actions ----

void DesktopProfileScreenState::retryMembers() { launchAndLog(loadMembers(), kLog); }

void DesktopProfileScreenState::openTeam() {
  services().openPage(ScreenIds::accountSettings);
}

void DesktopProfileScreenState::switchWorkspace() {
  services().openPage(ScreenIds::accountSelection);
}

// The flow takes its own copy of the guid, which has to outlive this call while the dialog is
// open.
void DesktopProfileScreenState::pickType(const QString& companyGuid) { launchAndLog(pickTypeFlow(companyGuid), kLog); }

void DesktopProfileScreenState::chooseWorkspace(const QString& accountId) {
  launchAndLog(chooseWorkspaceFlow(accountId), kLog);
}

void DesktopProfileScreenState::signOut() { launchAndLog(signOutFlow(), kLog); }

QCoro::Task<void> DesktopProfileScreenState::pickTypeFlow(QString companyGuid) {
  QPointer<ScreenState> self(this);
  auto* me = this;
  if (companyGuid.isEmpty()) co_return;
  QString name;
  // The name serves as the dialog's title; a guid not in the list leaves it empty and the title
  // falls back to "Business type".
  for (const Company& c : companies_)
    if (c.guid == companyGuid) name = c.name;
  DialogHost* host = dialogs();
  if (!host) co_return;
  // The choices do not change, so they are filled at the first opening and the model is reused
  // after that.
  if (me->businessTypes_->count() == 0) {
    std::vector<WsChoice> types;
    for (const CompanyType t : {CompanyType::trading, CompanyType::manufacturing, CompanyType::services})
      types.push_back({company_types::id(t), company_types::label(t), QString()});
    me->businessTypes_->setRows(std::move(types));
  }
  ModalRequest request;
  request.view = QUrl(kTypeDialog);
  request.properties = {{u"title"_s, name.isEmpty() ? u"Business type"_s : name},
                        {u"choices"_s, QVariant::fromValue(static_cast<QObject*>(me->businessTypes_))}};
  auto asking = host->open(std::move(request));
  const std::optional<QVariant> answer = co_await std::move(asking);
  // A dismissed dialog gives no answer and the type stays as it was.
  if (!answer || !ScreenState::stillShown(self)) co_return;
  // The answer is an id from the choices; text that matches no type is dropped before anything is
  // saved.
  const auto type = company_types::fromId(answer->toString());
  if (!type) co_return;
  auto saving = me->services().setType(companyGuid, *type);
  co_await std::move(saving);
  if (!ScreenState::stillShown(self)) co_return;
  // Stored after the save has finished, so a save that throws leaves the old type on the page.
  me->types_.insert(companyGuid, type);
  me->rebuild();
}

QCoro::Task<void> DesktopProfileScreenState::chooseWorkspaceFlow(QString accountId) {
  QPointer<ScreenState> self(this);
  auto* me = this;
  const auto selected = membership();
  // Choosing the current workspace does nothing, which spares a select and two reloads.
  if (selected && selected->accountId == accountId) co_return;
  // The entry is copied out, because workspaces_ can be replaced by a load while the selection is
  // awaited.
  std::optional<AccountMembership> chosen;
  for (const AccountMembership& w : workspaces_)
    if (w.accountId == accountId) chosen = w;
  // An id that is no longer in the list selects nothing.
  if (!chosen) co_return;
  auto select = services().selectAccount(*chosen);
  co_await std::move(select);
  if (!ScreenState::stillShown(self)) co_return;
  // Members and companies belong to the selected workspace, so they are read again once the
  // selection is done, one after the other. The workspace list stays as it is, and the rebuilds
  // move its current mark.
  auto members = me->loadMembers();
  co_await std::move(members);
  if (!ScreenState::stillShown(self)) co_return;
  auto companies = me->loadCompanies();
  co_await std::move(companies);
}

QCoro::Task<void> DesktopProfileScreenState::signOutFlow() {
  QPointer<ScreenState> self(this);
  auto* me = this;
  DialogHost* host = dialogs();
  // While a logout runs, another request is turned away; with no dialog host there is no way to
  // confirm, so nothing happens.
  if (signingOut_ || !host) co_return;
  DialogQuestion question;
  question.title = u"Sign out?"_s;
  question.message = u"You will need to sign in again to reach these books on this PC."_s;
  question.confirmLabel = u"Sign out"_s;
  question.cancelLabel = u"Cancel"_s;
  question.icon = u"logout"_s;
  auto asking = host->ask(std::move(question));
  const bool yes = co_await std::move(asking);
  if (!yes || !ScreenState::stillShown(self)) co_return;
  me->signingOut_ = true;
  // No row depends on signingOut_, so the signal is enough and the row models are not rebuilt.
  Q_EMIT me->changed();
  std::exception_ptr failed;
  try {
    auto out = me->services().logout();
    co_await std::move(out);
  } catch (...) {
    // Kept for after the try block, where a failure takes its own way out and cannot reach
    // showSignIn().
    failed = std::current_exception();
  }
  if (failed) {
    // The page stays as it was and no sign-in page opens.
    vlog::print(kLog + u"sign-out failed: "_s + ::errorText(failed));
    // The failure is logged even if the page is gone; resetting the flag, so that signing out can
    // be tried again, needs the page.
    if (!ScreenState::stillShown(self)) co_return;
    me->signingOut_ = false;
    Q_EMIT me->changed();
    co_return;
  }
  if (!ScreenState::stillShown(self)) co_return;
  // The flag is cleared and told before the sign-in page opens, since this page may be taken away
  // by that call.
  me->signingOut_ = false;
  Q_EMIT me->changed();
  me->services().showSignIn();
}
