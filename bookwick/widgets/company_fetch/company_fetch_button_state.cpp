/*
 * Runs the two company fetches behind a button, from Tally on this PC and from the cloud
 * workspace, and feeds the dialog that offers the new companies. start looks up the sync right for
 * display; a Tally fetch asks again, compares the stored rows before and after a sync, and may
 * start a full sync of the chosen company. A cloud fetch merges the cloud list into the local one.
 * Each flow tests both busy flags, so one shuts out the other. The flows can outlive their view,
 * so after a wait they reach it only through a guarded pointer.
 */
#include "company_fetch_button_state.h"

#include "app_state/demo_viewer.h"
#include "core/async.h"
#include "kits/company/company_views.h"
#include "kits/base/dialog_host.h"
#include "services/api/user_messages.h"

#include <QRegularExpression>
#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;

namespace company_fetch {

QString cloudOutcome(qsizetype added, qsizetype inCloud) {
  // The size of the cloud list matters only when nothing was added: 0 of 0 means an empty
  // workspace, 0 of 5 means all are already here.
  if (added == 0) return inCloud == 0 ? u"No companies found in this workspace"_s : u"Already up to date — no new companies in cloud"_s;
  if (added == 1) return u"1 new company added from cloud"_s;
  return QString::number(added) + u" new companies added from cloud"_s;
}

QString newCompaniesTitle(qsizetype count) {
  return count == 1 ? u"1 new company found"_s : QString::number(count) + u" new companies found"_s;
}

QString oneLine(const QString& text) {
  QStringList parts;
  // A run of line breaks counts as one, and blank pieces are dropped, so "a\r\n\n b" becomes "a,
  // b".
  for (const QString& line : text.split(QRegularExpression(u"[\\r\\n]+"_s))) {
    const QString t = line.trimmed();
    if (!t.isEmpty()) parts << t;
  }
  return parts.join(u", "_s);
}

// A missing field reads as an empty string, so rows without a guid share the same empty one.
QString guidOf(const Json& row) { return json::string(row, "company_guid").value_or(QString()); }
QString nameOf(const Json& row) { return json::string(row, "company_name").value_or(QString()); }

// A row is new when its guid was not there before and its name was not refused. With g1 known, and
// g1, g2 and g3 there afterwards, a refusal of g3's name leaves g2. The order of the later list is
// kept.
QList<Json> newCompanies(const QSet<QString>& before, const QList<Json>& after, const QSet<QString>& claimedNames) {
  QList<Json> out;
  for (const Json& row : after)
    if (!before.contains(guidOf(row)) && !claimedNames.contains(nameOf(row))) out << row;
  return out;
}

}  // namespace company_fetch

// ---- the parts -----------------------------------------------------------------

void CompanyFetchParts::fetchFromTally() const {
  if (owner_) owner_->fetchFromTally();
}

void CompanyFetchParts::fetchFromCloud() const {
  if (owner_) owner_->fetchFromCloud();
}

// ---- the button ----------------------------------------------------------------

CompanyFetchButtonState::CompanyFetchButtonState(QObject* parent)
    : ScreenState(parent), services_(registeredCompanyFetchServices()) {
  connect(&DemoViewer::signedInNotifier(), &DemoViewerNotifier::changed, this, &CompanyFetchButtonState::changed);
}

QString CompanyFetchButtonState::tallyTitle() const {
  return tallyBusy_ ? u"Fetching companies from Tally…"_s : u"Fetch Companies from Tally"_s;
}

QString CompanyFetchButtonState::tallySubtitle() const {
  return tallyRestriction().value_or(u"Pull companies from Tally Prime on this PC"_s);
}

QString CompanyFetchButtonState::cloudTitle() const {
  return cloudBusy_ ? u"Fetching companies from Cloud…"_s : u"Fetch Companies from Cloud"_s;
}

QString CompanyFetchButtonState::cloudSubtitle() const { return u"Load companies from your cloud workspace"_s; }

std::optional<QString> CompanyFetchButtonState::tallyRestriction() const {
  // The services are asked for the restriction text only while the right is missing, and its text
  // then replaces the usual subtitle.
  if (canSync_) return std::nullopt;
  return services_->tallyRestriction();
}

CompanyFetchParts CompanyFetchButtonState::parts() const {
  CompanyFetchParts p;
  p.tallyBusy = tallyBusy_;
  p.cloudBusy = cloudBusy_;
  p.tallyRestriction = tallyRestriction();
  // parts() is const, yet its receiver must be able to start a fetch, hence the cast.
  p.owner_ = const_cast<CompanyFetchButtonState*>(this);
  return p;
}

void CompanyFetchButtonState::start() {
  // Later calls do nothing. The view is marked as shown before the check is launched, because
  // resolveAccess drops its answer if the view is not shown.
  if (started_) return;
  started_ = true;
  setShown(true);
  launchAndLog(resolveAccess(), u"[FETCH] "_s);
}

void CompanyFetchButtonState::fetchFromTally() { launchAndLog(fetchFromTallyFlow(), u"[FETCH] "_s); }

void CompanyFetchButtonState::fetchFromCloud() { launchAndLog(fetchFromCloudFlow(), u"[FETCH] "_s); }

void CompanyFetchButtonState::snack(const QString& text, bool error) {
  if (isShown()) services_->snack(text, error);
}

QCoro::Task<void> CompanyFetchButtonState::resolveAccess() {
  QPointer<ScreenState> self(this);
  auto* me = this;
  auto checking = services_->checkAccess();
  const SyncGate gate = co_await std::move(checking);
  // The object may be gone after the wait, so its members are touched only once this test has
  // passed.
  if (!stillShown(self)) co_return;
  me->canSync_ = gate == SyncGate::Allowed;
  Q_EMIT me->changed();
}

QCoro::Task<void> CompanyFetchButtonState::fetchFromTallyFlow() {
  if (tallyBusy_ || cloudBusy_) co_return;
  QPointer<ScreenState> self(this);
  auto* me = this;
  // The view may go during any wait: what the flow still needs after one is kept here.
  const CompanyFetchServicesPtr s = services_;
  // self answers whether the view is still shown; this pointer only whether the object still
  // exists, so fetched can be signalled from a view that is hidden.
  QPointer<CompanyFetchButtonState> button(this);

  auto checking = s->checkAccess();
  const SyncGate gate = co_await std::move(checking);
  if (!stillShown(self)) co_return;
  if (gate != SyncGate::Allowed) {
    me->snack(gate == SyncGate::NoWorkspace ? u"Choose a workspace first, then try again."_s
                                            : s->tallyRestriction(),
              true);
    // The fresh answer replaces the one stored earlier, so the subtitle now gives the restriction.
    // The busy flag is not yet set, so there is nothing to undo.
    me->canSync_ = false;
    Q_EMIT me->changed();
    co_return;
  }
  // Another fetch may have started while the right was asked.
  if (me->tallyBusy_ || me->cloudBusy_) co_return;
  // No wait lies between the test above and this line, so two flows cannot both pass it.
  me->tallyBusy_ = true;
  Q_EMIT me->changed();

  std::exception_ptr failed;
  try {
    auto readBefore = s->companyRows();
    // The known guids must be gathered before the sync; read afterwards, the new companies would
    // already count as known.
    const QList<Json> before = co_await std::move(readBefore);
    QSet<QString> known;
    for (const Json& row : before) known.insert(company_fetch::guidOf(row));

    auto syncing = s->syncCompanies();
    const CompanySyncResult result = co_await std::move(syncing);

    auto readAfter = s->companyRows();
    const QList<Json> after = co_await std::move(readAfter);
    // Refused companies are still stored on this PC; they are told apart by name, as the refusal names them.
    QSet<QString> claimedNames;
    for (const auto& claimed : result.claimed) claimedNames.insert(claimed.first);
    const QList<Json> fresh = company_fetch::newCompanies(known, after, claimedNames);

    // Announced even if the view has gone, since the sync has already run. An exception from one
    // of the waits above skips this.
    s->companiesChanged();
    if (button) Q_EMIT button->fetched();

    if (stillShown(self) && !result.claimed.isEmpty()) {
      auto telling = showCompanyClaimedDialog(me->dialogs(), result.claimed);
      co_await std::move(telling);
    }
    // Tested again because the view may have gone while the claimed dialog was open, and the next
    // dialog needs its host.
    if (stillShown(self)) {
      if (fresh.isEmpty()) {
        // The claimed dialog has already said why nothing is new.
        if (result.claimed.isEmpty()) me->snack(u"No new companies found"_s);
      } else {
        auto choosing = showNewCompaniesDialog(me->dialogs(), fresh);
        const std::optional<QString> chosen = co_await std::move(choosing);
        // A dialog closed without an answer starts nothing. The callback may run after this flow
        // has ended, so it holds the guarded pointer instead of the object itself.
        if (chosen && !chosen->isEmpty())
          s->startFullSync(*chosen, [button] {
            if (button) Q_EMIT button->fetched();
          });
      }
    }
  } catch (...) {
    // Kept for later, so that success and failure go through the same view test and busy reset.
    failed = std::current_exception();
  }
  if (!stillShown(self)) co_return;
  if (failed) me->snack(UserMessages::friendly(failed, u"fetch companies"_s), true);
  me->tallyBusy_ = false;
  Q_EMIT me->changed();
}

QCoro::Task<void> CompanyFetchButtonState::fetchFromCloudFlow() {
  if (tallyBusy_ || cloudBusy_) co_return;
  QPointer<ScreenState> self(this);
  auto* me = this;
  const CompanyFetchServicesPtr s = services_;
  QPointer<CompanyFetchButtonState> button(this);
  // This flow asks for no right and has not waited yet, so the flag can be set directly.
  cloudBusy_ = true;
  Q_EMIT changed();

  std::exception_ptr failed;
  try {
    auto listing = s->cloudCompanies();
    const QList<Json> cloud = co_await std::move(listing);
    auto merging = s->mergeFromCloud(cloud);
    const QStringList added = co_await std::move(merging);
    // Counts what the merge reports as added against the whole listing: 2 added out of 7 reads "2
    // new companies added from cloud".
    const QString text = company_fetch::cloudOutcome(added.size(), cloud.size());
    s->companiesChanged();
    if (button) Q_EMIT button->fetched();
    if (stillShown(self)) me->snack(text);
  } catch (...) {
    failed = std::current_exception();
  }
  if (!stillShown(self)) co_return;
  if (failed) me->snack(UserMessages::friendly(failed, u"load companies from cloud"_s), true);
  me->cloudBusy_ = false;
  Q_EMIT me->changed();
}

// ---- the new-companies dialog ----------------------------------------------------

NewCompaniesDialogState::NewCompaniesDialogState(QObject* parent)
    : QObject(parent),
      rows_(new KeyedListModel<NewCompanyRow>({{"rowKey", &NewCompanyRow::key},
                                               {"companyGuid", &NewCompanyRow::companyGuid},
                                               {"name", &NewCompanyRow::name},
                                               {"address", &NewCompanyRow::address},
                                               {"chosen", &NewCompanyRow::chosen}},
                                              [](const NewCompanyRow& r) { return r.key; }, this)) {}

void NewCompaniesDialogState::setCompanies(const QList<Json>& rows) {
  rowList_.clear();
  for (const Json& row : rows) {
    const QString guid = company_fetch::guidOf(row);
    const std::optional<QString> name = json::string(row, "company_name");
    // The position in front keeps keys unique even when rows share a guid or have none: "0:abc"
    // and "1:abc". The chosen flag is left to refresh.
    rowList_ << NewCompanyRow{QString::number(rowList_.size()) + u":"_s + guid, guid, name.value_or(u"Unnamed"_s),
                              company_fetch::oneLine(json::string(row, "address").value_or(QString())), false};
  }
  // The first company is chosen to begin with. An empty list leaves an empty key.
  chosenKey_ = rowList_.isEmpty() ? QString() : rowList_.first().key;
  refresh();
}

// A key that matches no row changes nothing, so the earlier choice stands.
void NewCompaniesDialogState::choose(const QString& rowKey) {
  for (const NewCompanyRow& r : rowList_)
    if (r.key == rowKey) {
      chosenKey_ = rowKey;
      refresh();
      return;
    }
}

void NewCompaniesDialogState::refresh() {
  // Cleared first, so an empty list leaves no guid behind. Matching by key marks a single row even
  // when two share a guid.
  chosenGuid_.clear();
  for (NewCompanyRow& r : rowList_) {
    r.chosen = r.key == chosenKey_;
    if (r.chosen) chosenGuid_ = r.companyGuid;
  }
  // The model is given a copy of the list, so the chosen flags must be set before this.
  rows_->setRows(std::vector<NewCompanyRow>(rowList_.begin(), rowList_.end()));
  Q_EMIT changed();
}

QCoro::Task<std::optional<QString>> showNewCompaniesDialog(DialogHost* host, QList<Json> rows) {
  // Without a host or any rows, no dialog opens and the caller gets the same result as for a
  // dismissed one.
  if (!host || rows.isEmpty()) co_return std::nullopt;
  ModalRequest request;
  request.view = QUrl(u"qrc:/Velmora/CompanyFetch/NewCompaniesDialog.qml"_s);
  // The rows are captured by copy, so the callback does not lean on this coroutine's own
  // variables.
  request.prepare = [rows](QObject* dialog) {
    if (auto* s = qobject_cast<NewCompaniesDialogState*>(qvariant_cast<QObject*>(dialog->property("dialogState"))))
      s->setCompanies(rows);
  };
  auto open = host->open(std::move(request));
  const std::optional<QVariant> answer = co_await std::move(open);
  // Closing the dialog and answering with an empty text both count as no choice.
  if (!answer || answer->toString().isEmpty()) co_return std::nullopt;
  co_return answer->toString();
}
