/*
 * Drives the phone's profile tab: it loads the user, workspace and companies, turns them into rows
 * and texts, and runs the tab's actions. start() launches loadData, which reads the user, then the
 * workspace, then the companies; business types follow separately, once the tab is visible.
 * Methods change plain members and emit changed, on which the two list models are rebuilt. Actions
 * are coroutines that may outlive the tab, so they hold a weak pointer and test it after an await
 * before touching members, and those that need the services later keep their own shared copy. The
 * app-wide company list and selection in AppState are updated even when the tab has gone.
 */
#include "screens/mobile/mobile_profile_tab.h"

#include "app_state/app_state.h"
#include "app_state/demo_mode.h"
#include "core/async.h"
#include "models/demo_catalogue.h"
#include "screens/account/account_selection_screen_state.h"
#include "kits/base/dialog_host.h"
#include "screens/account/account_screen_ids.h"
#include "screens/auth/sign_in_screen_ids.h"
#include "kits/base/font_scale_notifier.h"
#include "services/api/user_messages.h"
#include "services/sync/company_type_resolver.h"

#include <QJsonDocument>
#include <QUrl>
#include <nlohmann/json.hpp>

namespace {

// Shared by the font size, company, business type and workspace sheets. It answers with the key of
// the tapped row, which the caller matches against the keys it sent.
const QUrl kChoiceSheet(QStringLiteral("qrc:/Velmora/Mobile/ProfileChoiceSheet.qml"));
const QUrl kRenameSheet(QStringLiteral("qrc:/Velmora/Mobile/ProfileRenameSheet.qml"));

// Gives a sheet row the same field names as the action list's model roles. An invalid label colour
// becomes an empty QVariant, so the view can tell "none" from a real colour.
QVariantMap rowMap(const profile_tab::ActionRow& r) {
  return {{QStringLiteral("key"), r.key},
          {QStringLiteral("label"), r.label},
          {QStringLiteral("subtitle"), r.subtitle},
          {QStringLiteral("icon"), r.icon},
          {QStringLiteral("color"), r.color},
          {QStringLiteral("labelColor"), r.labelColor.isValid() ? QVariant(r.labelColor) : QVariant()},
          {QStringLiteral("enabled"), r.enabled},
          {QStringLiteral("loading"), r.loading},
          {QStringLiteral("tappable"), r.tappable}};
}

ModalRequest sheetRequest(const QUrl& view, QVariantMap properties) {
  ModalRequest r;
  r.view = view;
  r.properties = std::move(properties);
  return r;
}

// The app-wide list from the tab's rows; a row the app's record cannot read is left out.
QList<AppCompany> appCompanies(const QList<Json>& rows) {
  QList<AppCompany> out;
  for (const Json& row : rows) {
    try {
      out.append(AppCompany::fromMap(row));
    } catch (const std::exception&) {
    }
  }
  return out;
}

// No row and an unreadable row both give none, so AppState then has no selected company rather
// than a half-read one.
std::optional<AppCompany> appCompany(const std::optional<Json>& row) {
  if (!row) return std::nullopt;
  try {
    return AppCompany::fromMap(*row);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace

// Both models are filled once here and again on every changed signal, so other methods need only
// update members and emit changed. The rows carry stable keys (the action key, the company GUID)
// for the keyed models to identify them by.
MobileProfileTabState::MobileProfileTabState(QObject* parent)
    : ScreenState(parent), services_(mobileProfileServices()) {
  using profile_tab::ActionRow;
  actionRows_ = new KeyedListModel<ActionRow>(
      {{"key", &ActionRow::key},
       {"label", &ActionRow::label},
       {"subtitle", &ActionRow::subtitle},
       {"icon", &ActionRow::icon},
       {"color", &ActionRow::color},
       // None when invalid: the row keeps the normal text colour.
       {"labelColor", [](const ActionRow& r) { return r.labelColor.isValid() ? QVariant(r.labelColor) : QVariant(); }},
       {"enabled", &ActionRow::enabled},
       {"loading", &ActionRow::loading},
       {"tappable", &ActionRow::tappable}},
      [](const ActionRow& r) { return r.key; }, this);
  actionRows_->setRows(actions());
  connect(this, &MobileProfileTabState::changed, this, [this] { actionRows_->setRows(actions()); });

  typeRowsModel_ = new KeyedListModel<ProfileTypeRow>(
      {{"guid", &ProfileTypeRow::guid},
       {"name", &ProfileTypeRow::name},
       {"typeLabel", &ProfileTypeRow::typeLabel},
       {"typeSet", &ProfileTypeRow::typeSet},
       {"tappable", &ProfileTypeRow::tappable}},
      [](const ProfileTypeRow& r) { return r.guid; }, this);
  typeRowsModel_->setRows(typeRows());
  connect(this, &MobileProfileTabState::changed, this, [this] { typeRowsModel_->setRows(typeRows()); });

  // The font scale and the open sample company appear in the action rows but live outside this
  // object. Forwarding their signals to changed rebuilds the rows when either is altered
  // elsewhere.
  connect(&FontScaleNotifier::instance(), &FontScaleNotifier::scaleChanged, this, &MobileProfileTabState::changed);
  connect(&DemoMode::isActiveNotifier(), &DemoModeNotifier::changed, this, &MobileProfileTabState::changed);
  // Last of the signal's receivers: a view told of a group reads lists already made.
  groups_.follow(this, &MobileProfileTabState::changed);
}

MobileProfileTabState::~MobileProfileTabState() = default;

// Affects calls made from now on. A coroutine that has already copied the pointer finishes on the
// services it started with.
void MobileProfileTabState::setServices(MobileProfileServicesPtr services) { services_ = std::move(services); }

// A missing key and a JSON null both give an empty string. A string comes back without quotes and
// anything else as its JSON text, so the number 42 gives "42".
QString MobileProfileTabState::text(const Json& row, const char* key) {
  const auto it = row.find(key);
  if (it == row.end() || it->is_null()) return {};
  if (it->is_string()) return QString::fromStdString(it->get<std::string>());
  return QString::fromStdString(it->dump());
}

// Runs once per object; later calls do nothing. The state is marked shown before the load starts,
// because the load publishes its results only while the state counts as shown.
void MobileProfileTabState::start() {
  if (started_) return;
  started_ = true;
  setShown(true);
  launchAndLog(loadData(), QStringLiteral("[Profile] "));
}

void MobileProfileTabState::setTabVisible(bool visible) {
  if (tabVisible_ == visible) return;
  tabVisible_ = visible;
  emit tabVisibleChanged();
  // Becoming visible releases a type load that loadCompanies left pending. On hiding, the call
  // returns at its visibility test.
  loadCompanyTypesIfShown();
}

// ---- what the page shows ----

QString MobileProfileTabState::initials() const {
  return profile_tab::initials(user_ ? std::optional<QString>(user_->fullName) : std::nullopt);
}
QString MobileProfileTabState::displayName() const { return user_ ? user_->fullName : QStringLiteral("User"); }
QString MobileProfileTabState::email() const { return user_ ? user_->email : QString(); }
QString MobileProfileTabState::pillText() const {
  return verified() ? QStringLiteral("Verified") : QStringLiteral("Not Verified");
}
QColor MobileProfileTabState::pillColor() const {
  return QColor::fromRgba(verified() ? profile_tab::kVerified : profile_tab::kAmber);
}
bool MobileProfileTabState::demoViewer() const {
  return services_->isDemoViewerSession(user_ ? std::optional<QString>(user_->email) : std::nullopt);
}

// Collects the facts afresh on each call. The model and tapAction both use it, so what is drawn
// and what a tap may do follow the same rules.
std::vector<profile_tab::ActionRow> MobileProfileTabState::actions() const {
  profile_tab::ActionFacts f;
  f.userLoaded = user_.has_value();
  f.verified = verified();
  f.demoViewer = demoViewer();
  f.fontScale = services_->fontScale();
  if (const auto open = DemoMode::active()) f.openSampleSegment = open->segment;
  f.deleting = deleting_;
  return profile_tab::actionRows(f);
}

QString MobileProfileTabState::noCompaniesText() const {
  return profile_tab::noCompaniesText(listError_, services_->canSyncData());
}

// The placeholder covers both no selection and a selected row whose name is missing or empty.
QString MobileProfileTabState::companyName() const {
  const QString name = selectedRow_ ? text(*selectedRow_, "company_name") : QString();
  return name.isEmpty() ? QStringLiteral("Select Company") : name;
}

QString MobileProfileTabState::companyAddress() const {
  if (!selectedRow_) return {};
  // The presence of the key decides, not its value. A row with company_address null and address
  // "12 High Street" gives an empty text; the older key is read only when company_address is
  // absent.
  return selectedRow_->contains("company_address") ? text(*selectedRow_, "company_address")
                                                   : text(*selectedRow_, "address");
}

// rows_ keeps the sample companies, since one of them can be the selected company. The type list,
// its pill and the company sheet work on this filtered copy.
QList<Json> MobileProfileTabState::typeable() const { return DemoMode::withoutSamples(rows_); }

// The text and the colour below are computed from the same three inputs, so a change to one
// method's inputs has to be made in the other or the pill will contradict itself.
QString MobileProfileTabState::typesPillText() const {
  QStringList guids;
  for (const Json& row : typeable()) guids << text(row, "company_guid");
  return profile_tab::typesPill(guids, types_, typesLoading_).text;
}

QColor MobileProfileTabState::typesPillColor() const {
  QStringList guids;
  for (const Json& row : typeable()) guids << text(row, "company_guid");
  return profile_tab::typesPill(guids, types_, typesLoading_).color;
}

std::vector<ProfileTypeRow> MobileProfileTabState::typeRows() const {
  std::vector<ProfileTypeRow> out;
  for (const Json& row : typeable()) {
    const QString guid = text(row, "company_guid");
    QString name = text(row, "company_name");
    if (name.isEmpty()) name = QStringLiteral("Unnamed company");
    // A GUID not in the map yields none, just like a company that was resolved and has no type.
    // Both read "Not set" until a type arrives.
    const std::optional<CompanyType> type = types_.value(guid);
    // A row without a GUID is still listed but cannot be tapped, as there is nothing to store a
    // type under; pickType refuses an empty GUID as well.
    out.push_back({guid, name,
                   type ? company_types::label(*type) : QStringLiteral("Not set — figures use the trading set"),
                   type.has_value(), !guid.isEmpty()});
  }
  return out;
}

// Until loadAccount has stored a membership, the card shows whatever the service already has
// selected, which may be none.
std::optional<AccountMembership> MobileProfileTabState::shownMembership() const {
  if (membership_) return membership_;
  return services_->selectedAccount();
}
QString MobileProfileTabState::workspaceName() const { return profile_tab::workspaceCard(shownMembership()).name; }
QString MobileProfileTabState::workspaceRoleLine() const { return profile_tab::workspaceCard(shownMembership()).roleLine; }
QString MobileProfileTabState::workspaceAccessLine() const {
  return profile_tab::workspaceCard(shownMembership()).accessLine;
}

void MobileProfileTabState::showSnack(const QString& message, bool error) {
  notice_ = message;
  noticeError_ = error;
  noticePlain_ = false;
  // The serial goes up even when the text is unchanged, so the same message shown twice in a row
  // can be told apart from one that is still standing.
  ++noticeSerial_;
  emit noticeChanged();
}

// A neutral notice, neither success nor error. The plain flag stays set until the next showSnack
// clears it.
void MobileProfileTabState::showPlain(const QString& message) {
  notice_ = message;
  noticeError_ = false;
  noticePlain_ = true;
  ++noticeSerial_;
  emit noticeChanged();
}

QColor MobileProfileTabState::noticeColor() const {
  // Plain is tested first: showPlain also clears the error flag, so without this branch a neutral
  // notice would take the success colour.
  if (noticePlain_) return QColor::fromRgba(0xFF323640);
  return QColor::fromRgba(noticeError_ ? profile_tab::kDanger : profile_tab::kVerified);
}

// The serial stays as it is, since nothing new is shown. With no notice up, no signal is sent.
void MobileProfileTabState::dismissNotice() {
  if (notice_.isEmpty()) return;
  notice_.clear();
  emit noticeChanged();
}

// ---- loading ----

QCoro::Task<void> MobileProfileTabState::loadData() {
  // The tab can be destroyed during any await below, so members are reached through me only after
  // self has been tested. The order matters: loadAccount settles the workspace first, and the
  // company list that follows is the list of the selected workspace.
  QPointer<ScreenState> self(this);
  auto* me = this;
  const MobileProfileServicesPtr s = services_;
  auto readUser = s->storedUser();
  const std::optional<QString> userJson = co_await std::move(readUser);
  auto readGuid = s->storedCompanyGuid();
  const std::optional<QString> guid = co_await std::move(readGuid);
  if (!self) co_return;
  // Provisional: loadCompanies replaces it with the GUID of the row it actually picks, or with an
  // empty string when there are no rows.
  me->selectedGuid_ = guid.value_or(QString());
  if (userJson) {
    try {
      me->user_ = User::fromJson(Json::parse(userJson->toStdString()));
    } catch (const std::exception&) {
      // A record that cannot be read counts as no user: the name falls back to "User", the e-mail
      // is empty and verifyEmail does nothing.
      me->user_.reset();
    }
  }
  auto account = me->loadAccount();
  co_await std::move(account);
  if (!self) co_return;
  auto companies = me->loadCompanies(true);
  co_await std::move(companies);
  if (!ScreenState::stillShown(self)) co_return;
  me->pageLoading_ = false;
  emit me->changed();
}

// Neither failure here reaches the caller. A cache that cannot be read counts as no cached
// membership, and a list that cannot be loaded leaves the workspace count as it was, so loadData
// still goes on to the companies.
QCoro::Task<void> MobileProfileTabState::loadAccount() {
  QPointer<ScreenState> self(this);
  auto* me = this;
  const MobileProfileServicesPtr s = services_;
  std::optional<AccountMembership> cached;
  try {
    auto job = s->loadCachedSelectedAccount();
    cached = co_await std::move(job);
  } catch (const std::exception&) {
    cached.reset();
  }
  // Optional so that a failed load differs from an empty list: failure keeps the previous count,
  // while an empty list sets it to 0. deleteWorkspace relies on this count.
  std::optional<int> count;
  try {
    auto job = s->loadAccounts();
    const std::vector<AccountMembership> list = co_await std::move(job);
    count = int(list.size());
  } catch (const std::exception&) {
  }
  if (!self) co_return;
  if (count) me->workspaceCount_ = *count;
  // Read after loadAccounts, so a selection made by that load is seen. The cached membership
  // stands in only when the service has none selected.
  const std::optional<AccountMembership> selected = s->selectedAccount();
  me->membership_ = selected ? selected : cached;
  emit me->changed();
}

// With refreshFromCloud the app database is brought in line with the cloud first; in both cases
// the rows shown are then read from the database. A cloud failure therefore leaves the local
// companies on screen and only sets the list error.
QCoro::Task<void> MobileProfileTabState::loadCompanies(bool refreshFromCloud) {
  QPointer<ScreenState> self(this);
  auto* me = this;
  const MobileProfileServicesPtr s = services_;
  std::optional<QString> listError;
  if (refreshFromCloud) {
    try {
      auto listing = s->listMyCompanies();
      QList<Json> cloud = co_await std::move(listing);
      auto replacing = s->replaceCompaniesFromCloud(std::move(cloud));
      const QStringList gone = co_await std::move(replacing);
      // Companies the cloud no longer lists are purged one at a time, before the rows and the
      // stored selection are read below, so neither read sees them half removed.
      for (const QString& g : gone) {
        auto purge = s->purgeCompanyLocally(g);
        co_await std::move(purge);
      }
    } catch (const std::exception& e) {
      listError = UserMessages::friendly(&e, QStringLiteral("load companies from cloud"));
    }
  }
  auto reading = s->companyRows();
  const QList<Json> rows = co_await std::move(reading);
  // Read again rather than taken from selectedGuid_, because the stored selection may have changed
  // during the cloud step.
  auto storedGuid = s->storedCompanyGuid();
  const QString stored = (co_await std::move(storedGuid)).value_or(QString());
  std::optional<Json> chosen;
  // text is static, so it can be called here although the tab may already be gone.
  if (!stored.isEmpty())
    for (const Json& row : rows)
      if (text(row, "company_guid") == stored) {
        chosen = row;
        break;
      }
  // When the stored company is not among the rows, the first row is shown instead. With B stored
  // and rows A and C, A is chosen; the stored GUID stays B, since only an explicit choice in
  // selectCompany writes a new one.
  if (!chosen && !rows.isEmpty()) chosen = rows.first();
  // A stored GUID with no rows at all points at nothing, so it is cleared.
  if (!chosen && !stored.isEmpty()) {
    auto clearing = s->saveCompanyGuid(QString());
    co_await std::move(clearing);
  }
  // Only the tab's own members depend on it still being shown. The AppState calls after this block
  // use the local rows and choice, so the rest of the app gets the new list even if the tab closed
  // meanwhile.
  if (ScreenState::stillShown(self)) {
    me->rows_ = rows;
    me->selectedRow_ = chosen;
    me->selectedGuid_ = chosen ? text(*chosen, "company_guid") : QString();
    me->listError_ = listError;
    emit me->changed();
  }
  AppState::setCompanies(appCompanies(rows));
  AppState::setSelectedCompany(appCompany(chosen));
  if (!self) co_return;
  // Marks the types as due and loads them at once if the tab is visible; otherwise setTabVisible
  // picks the mark up later.
  me->typesPending_ = true;
  me->loadCompanyTypesIfShown();
}

// All three conditions must hold: the state shown, a load due and the tab in view. The mark is
// cleared before the launch, so switching tabs back and forth does not start the same load again.
void MobileProfileTabState::loadCompanyTypesIfShown() {
  if (!isShown() || !typesPending_ || !tabVisible_) return;
  typesPending_ = false;
  launchAndLog(loadCompanyTypes(), QStringLiteral("[Profile] "));
}

QCoro::Task<void> MobileProfileTabState::loadCompanyTypes() {
  QPointer<ScreenState> self(this);
  auto* me = this;
  const MobileProfileServicesPtr s = services_;
  // A copy, because rows_ may be replaced by another load while this loop is waiting.
  const QList<Json> rows = rows_;
  for (const Json& row : rows) {
    const QString guid = text(row, "company_guid");
    if (guid.isEmpty()) continue;
    std::optional<CompanyType> type;
    try {
      auto job = s->resolveType(guid);
      type = co_await std::move(job);
    } catch (const std::exception&) {
      // One company that cannot be resolved is recorded as having no type, and the loop goes on to
      // the next.
      type.reset();
    }
    if (!self) co_return;
    me->types_.insert(guid, type);
  }
  if (!ScreenState::stillShown(self)) co_return;
  // The map fills company by company, but changed is emitted once, after the last one, so this
  // load does not rebuild the lists for each company. Until then the pill is computed with the
  // loading flag as it stood.
  me->typesLoading_ = false;
  emit me->changed();
}

// Passes false because the companies are already fetched: the tab only rereads the app database,
// with no second cloud call.
void MobileProfileTabState::companiesFetched() {
  launchAndLog(loadCompanies(false), QStringLiteral("[Profile] "));
}

// ---- actions ----

void MobileProfileTabState::tapAction(const QString& key) {
  // The rows are rebuilt and checked at the time of the tap, not as they were drawn. A tap that
  // arrives after a row became disabled, such as during a deletion, is dropped.
  for (const auto& row : actions()) {
    if (row.key != key) continue;
    if (!row.tappable || !row.enabled) return;
    break;
  }
  const QString prefix = QStringLiteral("[Profile] ");
  if (key == QLatin1String("profile-verify-email")) verifyEmail();
  else if (key == QLatin1String("profile-font-size")) launchAndLog(showFontSizePicker(), prefix);
  else if (key == QLatin1String("profile-sample-company")) launchAndLog(openDemoPicker(), prefix);
  else if (key == QLatin1String("profile-delete-company-data")) launchAndLog(deleteCompanyData(), prefix);
  else if (key == QLatin1String("profile-signed-in-devices")) services_->openPage(ScreenIds::signedInDevices, {});
  else if (key == QLatin1String("profile-logout")) launchAndLog(handleLogout(), prefix);
}

void MobileProfileTabState::verifyEmail() {
  if (!user_) return;
  services_->openPage(ScreenIds::otpVerification,
                     {{QStringLiteral("email"), user_->email}, {QStringLiteral("returnToLogin"), false}});
}

void MobileProfileTabState::openDeleteAccount() { services_->openPage(ScreenIds::deleteAccount, {}); }

void MobileProfileTabState::openCompanyPicker() { launchAndLog(showCompanyPicker(), QStringLiteral("[Profile] ")); }

void MobileProfileTabState::toggleTypes() {
  // With no company to list there is nothing to expand, so the flag keeps its value.
  if (typeable().isEmpty()) return;
  typesExpanded_ = !typesExpanded_;
  emit changed();
}

// The name and current type are looked up here, so the view has to pass only the GUID. A GUID that
// is unknown or belongs to a sample company opens nothing.
void MobileProfileTabState::pickType(const QString& guid) {
  if (guid.isEmpty()) return;
  for (const Json& row : typeable()) {
    if (text(row, "company_guid") != guid) continue;
    QString name = text(row, "company_name");
    if (name.isEmpty()) name = QStringLiteral("Unnamed company");
    launchAndLog(pickBusinessType(guid, name, types_.value(guid)), QStringLiteral("[Profile] "));
    return;
  }
}

void MobileProfileTabState::openWorkspaceActions() {
  launchAndLog(showWorkspaceActionsSheet(), QStringLiteral("[Profile] "));
}

QCoro::Task<bool> MobileProfileTabState::showDangerDialog(QString message, QString confirmLabel, QString title) {
  DialogHost* host = dialogs();
  // Without a dialog host the question cannot be asked, and false counts as "no", so nothing
  // destructive runs unconfirmed.
  if (!host) co_return false;
  auto asking = host->ask({.title = title,
                           .message = message,
                           .confirmLabel = confirmLabel,
                           .cancelLabel = QStringLiteral("Cancel"),
                           .icon = QStringLiteral("warning"),
                           .consequence = std::nullopt,
                           .consequenceIcon = std::nullopt});
  const bool yes = co_await std::move(asking);
  co_return yes;
}

QCoro::Task<void> MobileProfileTabState::handleLogout() {
  QPointer<ScreenState> self(this);
  // Copied before the question, because the sign-out goes ahead after a "yes" even if the tab is
  // destroyed in the meantime. Only the move to the sign-in page needs the tab to be still shown.
  const MobileProfileServicesPtr s = services_;
  auto asking = showDangerDialog(QStringLiteral("Are you sure you want to log out?"), QStringLiteral("Log out"),
                                 QStringLiteral("Log out"));
  const bool yes = co_await std::move(asking);
  if (!yes) co_return;
  auto out = s->logout();
  co_await std::move(out);
  if (ScreenState::stillShown(self)) s->showSignIn();
}

QCoro::Task<void> MobileProfileTabState::deleteCompanyData() {
  QPointer<ScreenState> self(this);
  auto* me = this;
  const MobileProfileServicesPtr s = services_;
  // The checks run from the cheapest refusal to the most specific: already deleting, no
  // permission, a sample company, nothing selected. The last three each tell the user why; a
  // deletion under way is ignored silently.
  if (deleting_) co_return;
  if (!s->canManageCompanies()) {
    showSnack(s->restrictionMessage(QStringLiteral("delete company data")), true);
    co_return;
  }
  // The GUID and name are taken before the question. If the selection changes while the dialog is
  // open, the deletion still applies to the company named in it.
  const QString guid = selectedGuid_;
  QString name = selectedRow_ ? text(*selectedRow_, "company_name") : QString();
  if (name.isEmpty()) name = QStringLiteral("this company");
  if (isSampleCompanyGuid(guid)) {
    showSnack(QStringLiteral("Sample company data cannot be deleted"), true);
    co_return;
  }
  if (guid.isEmpty()) {
    showSnack(QStringLiteral("No company selected."), true);
    co_return;
  }
  auto asking = showDangerDialog(profile_tab::deleteCompanyMessage(name), QStringLiteral("Delete"),
                                 QStringLiteral("Delete Company Data?"));
  const bool yes = co_await std::move(asking);
  if (!yes || !ScreenState::stillShown(self)) co_return;
  // Set only after the confirmation, and cleared on each path below that finds the tab still
  // shown. The emit lets the action row show the deletion as running.
  me->deleting_ = true;
  emit me->changed();
  // The cloud copy goes first: when that fails nothing is removed from this phone.
  std::optional<QString> failure;
  try {
    auto deleting = s->deleteCompanyCloudData(guid);
    co_await std::move(deleting);
  } catch (const std::exception& e) {
    failure = UserMessages::friendly(&e, QStringLiteral("delete company data"));
  }
  if (failure) {
    if (ScreenState::stillShown(self)) {
      me->showSnack(*failure, true);
      me->deleting_ = false;
      emit me->changed();
    }
    co_return;
  }
  // The cloud accepted: the deletion happened, whatever the clean-up on this phone does next.
  if (ScreenState::stillShown(self)) {
    // The deleted company leaves the card at once, without waiting for the local clean-up. The
    // reload below then picks a replacement: with A deleted and B the only row left, the card goes
    // from A to the placeholder to B.
    me->selectedRow_.reset();
    me->selectedGuid_.clear();
    me->showSnack(profile_tab::deletedNotice(name), false);
    emit me->changed();
  }
  try {
    auto purging = s->purgeCompanyLocally(guid);
    co_await std::move(purging);
    if (self) {
      // Reads the app database only; the cloud has already accepted the deletion and the purge has
      // just run on this phone.
      auto reload = me->loadCompanies(false);
      co_await std::move(reload);
    }
  } catch (const std::exception& e) {
    failure = UserMessages::friendly(&e, QStringLiteral("remove it from this phone"));
  }
  if (!ScreenState::stillShown(self)) co_return;
  // Replaces the success notice when the clean-up failed. The company stays deselected here,
  // because its cloud data is already gone.
  if (failure) me->showSnack(*failure, true);
  me->deleting_ = false;
  emit me->changed();
}

QCoro::Task<void> MobileProfileTabState::openDemoPicker() {
  QPointer<ScreenState> self(this);
  auto* me = this;
  auto picking = services_->openDemoPicker(dialogs());
  const bool opened = co_await std::move(picking);
  // Opening a sample can change the selected company, so the whole tab is loaded again; a
  // cancelled picker changes nothing.
  if (!opened || !ScreenState::stillShown(self)) co_return;
  auto reload = me->loadData();
  co_await std::move(reload);
}

QCoro::Task<void> MobileProfileTabState::showFontSizePicker() {
  QPointer<ScreenState> self(this);
  auto* me = this;
  DialogHost* host = dialogs();
  if (!host) co_return;
  const double current = services_->fontScale();
  QVariantList rows;
  // The label doubles as the key, so labels must be distinct for the answer to match one scale.
  // The scale is also sent as glyphScale, so each row can preview its own size.
  for (const auto& c : profile_tab::fontChoices())
    rows << QVariantMap{{QStringLiteral("key"), c.label},
                        {QStringLiteral("label"), c.label},
                        {QStringLiteral("glyph"), QStringLiteral("Aa")},
                        {QStringLiteral("glyphScale"), c.scale},
                        {QStringLiteral("selected"), profile_tab::isCurrentScale(c.scale, current)}};
  auto opening = host->open(sheetRequest(kChoiceSheet, {{QStringLiteral("title"), QStringLiteral("Font Size")},
                                            {QStringLiteral("rows"), rows},
                                            {QStringLiteral("sheetName"), QStringLiteral("profileFontSizeSheet")}}));
  const std::optional<QVariant> answer = co_await std::move(opening);
  // Tests only that the object exists, not that it is shown: a size already chosen is applied even
  // if the tab was left meanwhile.
  if (!answer || !self) co_return;
  for (const auto& c : profile_tab::fontChoices())
    if (c.label == answer->toString()) {
      me->services_->setFontScale(c.scale);
      emit me->changed();
    }
}

QCoro::Task<void> MobileProfileTabState::showCompanyPicker() {
  QPointer<ScreenState> self(this);
  auto* me = this;
  // This copy feeds the sheet and is searched again for the answer, so a reload while the sheet is
  // open cannot make the tapped key miss its row.
  const QList<Json> rows = typeable();
  DialogHost* host = dialogs();
  if (rows.isEmpty() || !host) co_return;
  const QString selected = selectedRow_ ? text(*selectedRow_, "company_guid") : QString();
  QVariantList sheetRows;
  for (const Json& row : rows) {
    const QString guid = text(row, "company_guid");
    QString name = text(row, "company_name");
    if (name.isEmpty()) name = QStringLiteral("Unnamed");
    const QString address = row.contains("company_address") ? text(row, "company_address") : text(row, "address");
    // With nothing selected, the comparison value is an empty string, which a row without a GUID
    // would equal. The has_value test keeps such a row from being marked as selected.
    sheetRows << QVariantMap{{QStringLiteral("key"), guid},
                             {QStringLiteral("label"), name},
                             {QStringLiteral("subtitle"), address},
                             {QStringLiteral("icon"), QStringLiteral("building")},
                             {QStringLiteral("selected"), selectedRow_.has_value() && guid == selected}};
  }
  auto opening = host->open(sheetRequest(kChoiceSheet, {{QStringLiteral("title"), QStringLiteral("Select Company")},
                                            {QStringLiteral("rows"), sheetRows},
                                            {QStringLiteral("dividers"), true},
                                            {QStringLiteral("sheetName"), QStringLiteral("profileCompanySheet")}}));
  const std::optional<QVariant> answer = co_await std::move(opening);
  if (!answer || !self) co_return;
  for (const Json& row : rows)
    if (text(row, "company_guid") == answer->toString()) {
      launchAndLog(me->selectCompany(row), QStringLiteral("[Profile] "));
      co_return;
    }
}

// Takes the row by value: the caller launches this task and returns at once, so a reference to its
// list would not survive the first await.
QCoro::Task<void> MobileProfileTabState::selectCompany(Json row) {
  QPointer<ScreenState> self(this);
  auto* me = this;
  const MobileProfileServicesPtr s = services_;
  const QString guid = text(row, "company_guid");
  // Saving comes first, so a failure leaves the app-wide selection and the tab as they were. The
  // version is raised last of the shared steps, so a reader that reacts to it finds the new
  // company stored.
  auto saving = s->saveCompanyGuid(guid);
  co_await std::move(saving);
  AppState::setSelectedCompany(appCompany(row));
  // Needs the tab to exist only because the list comes from its rows_; the selection on the line
  // before is set either way.
  if (self) AppState::setCompanies(appCompanies(me->rows_));
  s->bumpCompaniesListVersion();
  if (!ScreenState::stillShown(self)) co_return;
  me->selectedRow_ = row;
  me->selectedGuid_ = guid;
  emit me->changed();
  me->showSnack(QStringLiteral("Selected: ") + text(row, "company_name"), false);
}

QCoro::Task<void> MobileProfileTabState::pickBusinessType(QString guid, QString name,
                                                          std::optional<CompanyType> current) {
  QPointer<ScreenState> self(this);
  auto* me = this;
  const MobileProfileServicesPtr s = services_;
  DialogHost* host = dialogs();
  if (!host) co_return;
  QVariantList rows;
  // The type ids travel as row keys and come back through fromId, which turns the answer into a
  // type again. With no type set yet, current equals none of the three and no row is marked.
  for (CompanyType t : {CompanyType::trading, CompanyType::manufacturing, CompanyType::services})
    rows << QVariantMap{{QStringLiteral("key"), company_types::id(t)},
                        {QStringLiteral("label"), company_types::label(t)},
                        {QStringLiteral("selected"), current == t}};
  auto opening = host->open(sheetRequest(
      kChoiceSheet, {{QStringLiteral("title"), name},
                      {QStringLiteral("subtitle"),
                       QStringLiteral("What kind of business is this? It changes which four figures lead the dashboard.")},
                      {QStringLiteral("rows"), rows},
                      {QStringLiteral("maxRatio"), 0.8},
                      {QStringLiteral("sheetName"), QStringLiteral("profileTypeSheet")}}));
  const std::optional<QVariant> answer = co_await std::move(opening);
  if (!answer || !self) co_return;
  const std::optional<CompanyType> chosen = company_types::fromId(answer->toString());
  // An unknown id, or the type the company already has, ends here without a save or a notice.
  if (!chosen || chosen == current) co_return;
  auto setting = s->setType(guid, *chosen);
  // The result says whether the cloud took the type too. It changes only the wording of the
  // notice; the map gets the new type in both cases.
  const bool cloudStored = co_await std::move(setting);
  if (!ScreenState::stillShown(self)) co_return;
  me->types_.insert(guid, chosen);
  emit me->changed();
  me->showPlain(profile_tab::typeSetNotice(name, *chosen, cloudStored));
}

// ---- the workspace card ----

QCoro::Task<void> MobileProfileTabState::showWorkspaceActionsSheet() {
  QPointer<ScreenState> self(this);
  auto* me = this;
  DialogHost* host = dialogs();
  if (!host) co_return;
  // A snapshot: rename and delete act on the workspace the sheet was opened for, even if the
  // membership is reloaded while it is up.
  const std::optional<AccountMembership> m = shownMembership();
  const profile_tab::WorkspaceSheet sheet = profile_tab::workspaceSheet(m, workspaceCount_);
  QVariantList rows;
  for (const auto& r : sheet.rows) rows << rowMap(r);
  auto opening = host->open(sheetRequest(kChoiceSheet, {{QStringLiteral("title"), sheet.heading},
                                            {QStringLiteral("subtitle"), sheet.subheading},
                                            {QStringLiteral("rows"), rows},
                                            {QStringLiteral("dividers"), true},
                                            {QStringLiteral("sheetName"), QStringLiteral("profileWorkspaceSheet")}}));
  const std::optional<QVariant> answer = co_await std::move(opening);
  if (!answer || !ScreenState::stillShown(self)) co_return;
  const QString key = answer->toString();
  const QString prefix = QStringLiteral("[Profile] ");
  // Switching is the one action that needs no membership, so it is tested before the check that
  // ends the others when there is none.
  if (key == QLatin1String("workspace-switch")) launchAndLog(me->switchAccount(), prefix);
  else if (!m) co_return;
  else if (key == QLatin1String("workspace-rename")) {
    // Blocks a second rename while one is still being saved.
    if (!me->renaming_) launchAndLog(me->renameWorkspace(*m), prefix);
  } else if (key == QLatin1String("workspace-team")) launchAndLog(me->manageAccount(), prefix);
  else if (key == QLatin1String("workspace-delete")) launchAndLog(me->deleteWorkspace(*m), prefix);
}

QCoro::Task<void> MobileProfileTabState::switchAccount() {
  QPointer<ScreenState> self(this);
  auto* me = this;
  const MobileProfileServicesPtr s = services_;
  std::vector<AccountMembership> list;
  QString error;
  try {
    auto loading = s->loadAccounts();
    list = co_await std::move(loading);
  } catch (const std::exception& e) {
    // A failed load still opens the picker, with an empty list and this message, so the user is
    // told there and can still sign out from it.
    error = UserMessages::friendly(&e, QStringLiteral("load workspaces"));
    list.clear();
  }
  if (!ScreenState::stillShown(self)) co_return;
  auto opening = me->openPicker(std::move(list), error);
  co_await std::move(opening);
}

QCoro::Task<void> MobileProfileTabState::renameWorkspace(AccountMembership m) {
  QPointer<ScreenState> self(this);
  auto* me = this;
  const MobileProfileServicesPtr s = services_;
  if (!m.canManageWorkspace()) {
    showSnack(s->restrictionMessage(QStringLiteral("rename this workspace")), true);
    co_return;
  }
  DialogHost* host = dialogs();
  if (!host) co_return;
  auto opening = host->open(sheetRequest(kRenameSheet, {{QStringLiteral("currentName"), m.accountName}}));
  const std::optional<QVariant> answer = co_await std::move(opening);
  if (!answer || !self) co_return;
  // Compared after trimming, so for a workspace called "Main" the answers " Main " and "   " both
  // end here with no call made.
  const QString name = answer->toString().trimmed();
  if (name.isEmpty() || name == m.accountName) co_return;
  me->renaming_ = true;
  emit me->changed();
  std::optional<QString> failure;
  try {
    auto updating = s->updateAccount(m.accountId, name);
    co_await std::move(updating);
    if (self) {
      // The new name reaches the card through a full reload, not by editing membership_, so the
      // card shows what the workspace service now reports.
      auto reload = me->loadData();
      co_await std::move(reload);
    }
    if (ScreenState::stillShown(self)) me->showSnack(QStringLiteral("Workspace renamed"), false);
  } catch (const std::exception& e) {
    failure = UserMessages::friendly(&e, QStringLiteral("rename workspace"));
  }
  if (!ScreenState::stillShown(self)) co_return;
  if (failure) me->showSnack(*failure, true);
  // Reached after success and failure alike; otherwise the check in the workspace sheet would
  // refuse later renames.
  me->renaming_ = false;
  emit me->changed();
}

QCoro::Task<void> MobileProfileTabState::manageAccount() {
  QPointer<ScreenState> self(this);
  auto* me = this;
  auto pushing = services_->pushPage(ScreenIds::accountSettings, {});
  co_await std::move(pushing);
  // The push completes only when the settings page closes. The workspace may have been altered
  // there, so everything is loaded again.
  if (!self) co_return;
  auto reload = me->loadData();
  co_await std::move(reload);
}

QCoro::Task<void> MobileProfileTabState::deleteWorkspace(AccountMembership m) {
  QPointer<ScreenState> self(this);
  auto* me = this;
  const MobileProfileServicesPtr s = services_;
  if (!m.canDeleteWorkspace()) {
    showSnack(QStringLiteral("Only an owner can delete a workspace."), true);
    co_return;
  }
  // Uses the count from the last list that loaded. With two workspaces the deletion may proceed,
  // the count becomes 1, and the next attempt is refused here.
  if (workspaceCount_ <= 1) {
    showSnack(QStringLiteral("Keep at least one workspace. Create another workspace before deleting this one."), true);
    co_return;
  }
  auto asking = showDangerDialog(profile_tab::deleteWorkspaceMessage(m.accountName), QStringLiteral("Delete"),
                                 QStringLiteral("Delete Workspace?"));
  const bool yes = co_await std::move(asking);
  if (!yes || !ScreenState::stillShown(self)) co_return;
  std::optional<QString> failure;
  std::vector<AccountMembership> left;
  try {
    auto deleting = s->deleteAccount(m.accountId);
    co_await std::move(deleting);
    // The list is read again after the deletion, both for the new count and to hand the remaining
    // workspaces to the picker at the end.
    auto reading = s->loadAccounts();
    left = co_await std::move(reading);
    // Set here as well as in loadData, whose own list request may fail and would then leave the
    // old, higher count.
    if (self) me->workspaceCount_ = int(left.size());
    if (self) {
      auto reload = me->loadData();
      co_await std::move(reload);
    }
    if (ScreenState::stillShown(self)) me->showSnack(QStringLiteral("Workspace deleted"), false);
  } catch (const std::exception& e) {
    failure = UserMessages::friendly(&e, QStringLiteral("delete workspace"));
  }
  if (!ScreenState::stillShown(self)) co_return;
  if (failure) {
    me->showSnack(*failure, true);
    co_return;
  }
  // The deleted workspace may have been the selected one. If the service has none selected after
  // the reload, the user must choose from those left; otherwise the tab simply stays on the
  // current one.
  if (!s->selectedAccount()) {
    auto opening = me->openPicker(std::move(left), QString());
    co_await std::move(opening);
  }
}
