/*
 * Has the companies synced from Tally, lists them from the database, lets one be chosen and hands
 * it to the wizard, with or without starting the first sync. The fetch() without arguments gathers
 * its findings in read_, which acceptReply() or failureText() takes out and copies into the
 * members; gate_ and error_ then decide many of the texts. companies_ and rowList_ must stay in
 * the same order, since select() goes from a place in one to the company in the other. The flows
 * save the guid before they pass the row on, and check after that wait that the step is still
 * shown.
 */
#include "onb_choose_company_step.h"

#include "core/async.h"
#include "kits/company/company_views.h"
#include "screens/onboarding/onboarding_flow.h"
#include "services/api/sync_failure.h"
#include "services/api/user_messages.h"

using namespace Qt::StringLiterals;
using choose_company::Gate;

namespace choose_company {

QString gstin(const QVariantMap& row) {
  // The key gsttin is used when the row has it, and gstin only when it does not.
  const QVariant v = row.contains(u"gsttin"_s) ? row.value(u"gsttin"_s) : row.value(u"gstin"_s);
  const QString text = v.isNull() ? QString() : v.toString();
  return text.isEmpty() ? u"—"_s : text;
}

// Blanks count as missing: city Pune with a blank state gives Pune alone, and two blanks give a
// dash.
QString location(const QVariantMap& row) {
  const QString city = row.value(u"city"_s).toString().trimmed();
  const QString state = row.value(u"state"_s).toString().trimmed();
  if (city.isEmpty() && state.isEmpty()) return u"—"_s;
  if (city.isEmpty()) return state;
  if (state.isEmpty()) return city;
  return city + u", "_s + state;
}

QString name(const QVariantMap& row) {
  const QVariant v = row.value(u"company_name"_s);
  return v.isNull() || !v.isValid() ? u"Unnamed company"_s : v.toString();
}

// Returns an empty text when there is no guid, which the flows below take as nothing to save.
QString guid(const QVariantMap& row) {
  const QVariant v = row.value(u"company_guid"_s);
  return v.isNull() || !v.isValid() ? QString() : v.toString();
}

}  // namespace choose_company

OnbChooseCompanyStepState::OnbChooseCompanyStepState(QObject* parent)
    : OneSignalScreenState(parent),
      services_(registeredOnboardingCompanyStepServices()),
      rows_(new KeyedListModel<ChooseCompanyRow>({{"rowKey", &ChooseCompanyRow::key},
                                                  {"companyGuid", &ChooseCompanyRow::companyGuid},
                                                  {"name", &ChooseCompanyRow::name},
                                                  {"gstin", &ChooseCompanyRow::gstin},
                                                  {"location", &ChooseCompanyRow::location},
                                                  {"chosen", &ChooseCompanyRow::chosen}},
                                                 [](const ChooseCompanyRow& r) { return r.key; }, this)) {
  groups_.follow<OnbChooseCompanyStepState>(this, &OnbChooseCompanyStepState::changed);
}

void OnbChooseCompanyStepState::setFlow(OnboardingFlowState* flow) {
  if (flow_ == flow) return;
  // Otherwise the old wizard would still trigger the handler below, which by then looks at the new
  // flow_.
  if (flow_) disconnect(flow_, nullptr, this, nullptr);
  flow_ = flow;
  // The step is shown only while its wizard is.
  if (flow_) connect(flow_, &ScreenState::shownChanged, this, [this] { if (!flow_->isShown()) setShown(false); });
  Q_EMIT flowChanged();
}

QString OnbChooseCompanyStepState::title() const {
  return noAccess() ? u"You can finish setup — someone else pulls the data."_s : u"Pick the company to sync first."_s;
}

QString OnbChooseCompanyStepState::subtitle() const {
  if (noAccess())
    return UserMessages::noAccess(u"fetch companies from Tally"_s, workspaceName_,
                                  u"Ask an owner or admin of this workspace to run the first sync on the Tally PC."_s);
  return u"These are the companies Tally is serving on this PC. Each one syncs into its own set of records — add the "
         u"rest whenever you like."_s;
}

OnbChooseCompanyStepState::Body OnbChooseCompanyStepState::bodyMode() const {
  // Loading is shown only for an empty list, so a refresh keeps the rows already there in view.
  if (companies_.isEmpty()) return busy() ? Body::Loading : Body::Empty;
  return Body::Rows;
}

QString OnbChooseCompanyStepState::emptyHeading() const {
  switch (gate_) {
    case Gate::Ok:
      return u"No companies came back from Tally"_s;
    case Gate::NoAccess:
      return u"No companies to show yet."_s;
    case Gate::Failed:
      break;
  }
  return u"Couldn’t get the company list just now."_s;
}

QString OnbChooseCompanyStepState::emptyLine() const {
  switch (gate_) {
    case Gate::Ok:
      return u"Open a company in Tally Prime, then refresh this list."_s;
    case Gate::NoAccess:
      return u"They appear here after someone with sync access pulls them from Tally. Press Continue setup to carry on "
             u"— you can pick the company later."_s;
    case Gate::Failed:
      break;
  }
  return error_.value_or(u"Something went wrong. Please try again."_s) +
         u" Press Refresh to try again, or Skip for now and pick the company later."_s;
}

QString OnbChooseCompanyStepState::banner() const {
  // With an empty list the message belongs to emptyLine(), so the banner stays blank. Below,
  // missing access outranks an error text.
  if (companies_.isEmpty()) return {};
  if (noAccess()) {
    const QString name = workspaceName_.value_or(QString()).trimmed();
    return u"These are the companies already in "_s + (name.isEmpty() ? u"this workspace"_s : name) +
           u". You don’t have access to pull new data from Tally here."_s;
  }
  return error_.value_or(QString());
}

QString OnbChooseCompanyStepState::infoText() const {
  if (noAccess())
    return u"Nothing will sync from this PC while you are signed in with this access. Once someone with sync access "
           u"runs the first pull, the books show up here."_s;
  return u"The sync starts as soon as you continue and carries on in the background while you finish setup. It pulls "
         u"the whole company the first time, then only what changed in Tally since the last run."_s;
}

QString OnbChooseCompanyStepState::refreshTooltip() const {
  return noAccess() ? u"Someone with sync access has to pull these from Tally"_s : u"Company missing? Refresh the list"_s;
}

QString OnbChooseCompanyStepState::primaryLabel() const {
  if (onlyPrimary()) return noAccess() ? u"Continue setup"_s : u"Skip for now"_s;
  return u"Continue"_s;
}

// A selected guid that matches no listed company gives no row, and continueWithSelected() then
// does nothing.
std::optional<QVariantMap> OnbChooseCompanyStepState::selectedRow() const {
  if (!selectedGuid_) return std::nullopt;
  for (const QVariantMap& row : companies_)
    if (choose_company::guid(row) == *selectedGuid_) return row;
  return std::nullopt;
}

void OnbChooseCompanyStepState::setSaving(bool on) {
  saving_ = on;
  Q_EMIT changed();
}

void OnbChooseCompanyStepState::rebuildRows() {
  std::vector<ChooseCompanyRow> rows;
  for (const QVariantMap& row : companies_) {
    const QString g = choose_company::guid(row);
    // The key starts with the place in the list, so two companies without a guid still differ, as
    // 0: and 1:.
    rows.push_back({g, choose_company::name(row), choose_company::gstin(row), choose_company::location(row),
                    selectedGuid_.has_value() && g == *selectedGuid_, QString::number(rows.size()) + u":"_s + g});
  }
  rowList_ = rows;
  rows_->setRows(std::move(rows));
  Q_EMIT changed();
}

void OnbChooseCompanyStepState::start() {
  if (started_) return;
  started_ = true;
  setShown(true);
  if (flow_ && flow_->chosenCompany()) {
    const QString g = choose_company::guid(*flow_->chosenCompany());
    // Taken over before the fetch, because acceptReply() picks a company only when none is
    // selected yet.
    if (!g.isEmpty()) selectedGuid_ = g;
  }
  launchAndLog(fetch(true), u"[ONBOARDING] "_s);
}

void OnbChooseCompanyStepState::refresh() {
  if (!refreshEnabled()) return;
  launchAndLog(fetch(false), u"[ONBOARDING] "_s);
}

struct OnbChooseCompanyStepState::CompanyRead {
  std::optional<QString> workspaceName;
  Gate gate = Gate::Ok;
  std::optional<QString> error;
  QSet<QString> claimedNames;
  CompanyRefusals claimed;
  QList<QVariantMap> rows;
  std::optional<QString> stored;
};

QCoro::Task<void> OnbChooseCompanyStepState::fetch(bool initial) {
  QPointer<OnbChooseCompanyStepState> self(this);
  // takeAccess() never sets gate_ back to Ok or empties error_, so an earlier failure has to be
  // cleared here before a new attempt.
  if (!initial) {
    error_.reset();
    gate_ = Gate::Ok;
  }
  co_await reload();
  if (!self || self->claimedToShow_.isEmpty()) co_return;
  // The exchange empties claimedToShow_, so one result opens the dialog once, after the reload has
  // finished.
  auto dialog = showCompanyClaimedDialog(self->dialogs(), std::exchange(self->claimedToShow_, {}));
  co_await std::move(dialog);
}

// The Json returned is empty on each path; the findings travel in read_. shown() stops a request
// that a newer one has overtaken or whose step is gone.
QCoro::Task<Json> OnbChooseCompanyStepState::fetch() {
  QPointer<OnbChooseCompanyStepState> self(this);
  const quint64 mine = currentRequest();
  const auto shown = [&] { return self && self->isCurrent(mine); };
  auto read = std::make_shared<CompanyRead>();
  // Starts from the names known so far: without access or after a failed sync nothing replaces
  // them, and those companies stay hidden.
  read->claimedNames = claimedNames_;
  auto resolve = services_->membership();
  const std::optional<AccountMembership> membership = co_await std::move(resolve);
  if (!shown()) co_return Json();
  read->workspaceName = membership ? std::optional<QString>(membership->accountName) : std::nullopt;
  if (membership && !membership->canSyncData()) {
    read->gate = Gate::NoAccess;
  } else {
    std::exception_ptr failed;
    try {
      auto sync = self->services_->syncCompanies();
      CompanySyncResult result = co_await std::move(sync);
      if (!shown()) co_return Json();
      read->claimedNames.clear();
      for (const auto& claimed : result.claimed) read->claimedNames.insert(claimed.first);
      read->claimed = result.claimed;
      self->services_->companiesChanged();
    } catch (...) {
      failed = std::current_exception();
    }
    if (failed) {
      if (!shown()) co_return Json();
      // Thrown again just to read its type: these two codes mean missing access, not a broken
      // sync. Other exceptions give Failed, and the error text is made from the same exception in
      // both cases.
      bool refused = false;
      try {
        std::rethrow_exception(failed);
      } catch (const SyncFailure& f) {
        refused = f.code() == u"role_restricted"_s || f.code() == u"no_workspace_selected"_s;
      } catch (...) {
      }
      read->gate = refused ? Gate::NoAccess : Gate::Failed;
      read->error = UserMessages::friendly(failed);
    }
  }
  // Handed over before the database is read, so that failureText() still finds the sync's outcome
  // if that read throws. The rows and the stored guid are filled in later through the shared
  // pointer.
  self->read_ = read;
  // Read after a refused or failed sync as well, so companies already in the database still show.
  auto rowsRead = self->services_->companyRows();
  const QList<QVariantMap> all = co_await std::move(rowsRead);
  if (!shown()) co_return Json();
  for (const QVariantMap& row : all)
    if (!read->claimedNames.contains(row.value(u"company_name"_s).toString())) read->rows << row;
  auto readStored = self->services_->selectedCompanyGuid();
  read->stored = co_await std::move(readStored);
  co_return Json();
}

void OnbChooseCompanyStepState::takeAccess(const CompanyRead& read) {
  workspaceName_ = read.workspaceName;
  if (read.gate != Gate::Ok) gate_ = read.gate;
  if (read.error) error_ = read.error;
  claimedNames_ = read.claimedNames;
}

bool OnbChooseCompanyStepState::acceptReply(const Json&) {
  const std::shared_ptr<CompanyRead> read = std::exchange(read_, nullptr);
  takeAccess(*read);
  claimedToShow_ = read->claimed;
  companies_ = read->rows;
  // An earlier selection stays, then the stored guid counts, then the first row. With nothing
  // selected or stored and rows A and B, A is chosen.
  if (!selectedGuid_) {
    if (read->stored && !read->stored->isEmpty())
      selectedGuid_ = read->stored;
    else if (!read->rows.isEmpty())
      selectedGuid_ = choose_company::guid(read->rows.front());
  }
  rebuildRows();
  return !companies_.isEmpty();
}

// The database could not be read: what the sync found stays, with the read's sentence when it had none.
QString OnbChooseCompanyStepState::failureText(const std::exception& error) {
  // read_ is null when the failure came before the sync part had ended, for instance from
  // membership().
  if (const std::shared_ptr<CompanyRead> read = std::exchange(read_, nullptr)) takeAccess(*read);
  if (!error_) error_ = UserMessages::friendly(&error);
  // A no-access gate is kept, so the page goes on explaining the access and not the failed read.
  if (gate_ == Gate::Ok) gate_ = Gate::Failed;
  return *error_;
}

void OnbChooseCompanyStepState::select(const QString& rowKey) {
  if (busy()) return;
  for (const ChooseCompanyRow& r : rowList_) {
    if (r.key != rowKey) continue;
    // The place in rowList_ is also the place in companies_. For a place out of range value()
    // gives an empty map, and selectFlow() stops at the missing guid.
    const qsizetype at = &r - rowList_.data();
    launchAndLog(selectFlow(companies_.value(at)), u"[ONBOARDING] "_s);
    return;
  }
}

QCoro::Task<void> OnbChooseCompanyStepState::selectFlow(QVariantMap row) {
  const QString g = choose_company::guid(row);
  if (g.isEmpty()) co_return;
  QPointer<ScreenState> self(this);
  auto* me = this;
  auto save = services_->saveCompanyGuid(g);
  co_await std::move(save);
  if (!stillShown(self)) co_return;
  // Reached only after the save, so a save that throws leaves the old tick and the wizard's
  // company alone.
  me->selectedGuid_ = g;
  if (me->flow_) me->flow_->setChosenCompany(row);
  me->rebuildRows();
}

void OnbChooseCompanyStepState::continueWithSelected() {
  const auto row = selectedRow();
  if (!row || busy()) return;
  launchAndLog(continueFlow(*row), u"[ONBOARDING] "_s);
}

QCoro::Task<void> OnbChooseCompanyStepState::continueFlow(QVariantMap row) {
  const QString g = choose_company::guid(row);
  if (g.isEmpty()) co_return;
  QPointer<ScreenState> self(this);
  auto* me = this;
  setSaving(true);
  auto save = services_->saveCompanyGuid(g);
  co_await std::move(save);
  if (!stillShown(self)) co_return;
  if (me->flow_) me->flow_->setChosenCompany(row);
  // A sync already running is left alone, and the wizard is told of a first sync only when this
  // step started it.
  if (!me->services_->syncRunning()) {
    const QVariant name = row.value(u"company_name"_s);
    me->services_->startFullSync(g, name.isNull() || !name.isValid() ? u"your company"_s : name.toString());
    if (me->flow_) me->flow_->noteFirstSyncStarted(g);
  }
  me->setSaving(false);
  if (me->flow_) me->flow_->goTo(OnbStep::StartWith);
}

void OnbChooseCompanyStepState::skip() {
  if (busy()) return;
  launchAndLog(skipFlow(), u"[ONBOARDING] "_s);
}

QCoro::Task<void> OnbChooseCompanyStepState::skipFlow() {
  QPointer<ScreenState> self(this);
  auto* me = this;
  // Skipping keeps the choice but starts no sync. With no row selected the wizard simply moves on.
  if (const auto row = selectedRow()) {
    const QString g = choose_company::guid(*row);
    if (!g.isEmpty()) {
      auto save = services_->saveCompanyGuid(g);
      co_await std::move(save);
      if (!stillShown(self)) co_return;
    }
    if (me->flow_) me->flow_->setChosenCompany(*row);
  }
  if (me->flow_) me->flow_->goTo(OnbStep::StartWith);
}

void OnbChooseCompanyStepState::back() {
  if (!busy() && flow_) flow_->back();
}

void OnbChooseCompanyStepState::useDifferentWorkspace() {
  if (!busy() && flow_) flow_->goTo(OnbStep::Workspace);
}
