/*
 * Holds the state behind a list of phone vouchers that can be written into Tally, and runs the
 * jobs that change it. A read passes from fetch through listRead_ to acceptReply, which stores the
 * rows and has recompute build views_. Everything displayed derives from views_, masters_ and a
 * few busy flags, and refreshList publishes it through changed and detailChanged. Jobs that fetch,
 * write or create masters run through settleJob, which reloads the list before handing back a
 * result. Coroutines hold a QPointer to the screen and test it after a wait, because the screen
 * may be gone by then.
 */
#include "screens/home/voucher_inbox/voucher_inbox_screen_state.h"

#include "core/async.h"
#include "core/clock.h"
#include "core/errors.h"
#include "core/log.h"
#include "core/value_notifier.h"
#include "kits/base/dialog_host.h"
#include "kits/base/app_brightness.h"
#include "kits/base/app_colors.h"
#include "services/api/user_messages.h"
#include "services/voucher_queue/queued_voucher_failure.h"
#include "utils/amount_formatter.h"
#include "utils/app_config.h"
#include "utils/secure_storage.h"
#include "kits/preflight_door/preflight_sheet_door.h"

#include <QPointer>
#include <QSet>
#include <algorithm>

using namespace voucher_inbox;
using namespace voucher_inbox_page;

namespace {

const QString kPrefix = QStringLiteral("[inbox] ");
const QString kNoCompany = QStringLiteral("Select a company first. This page shows only its vouchers.");
const QString kNoTally = QStringLiteral("Couldn’t reach Tally. Make sure Tally is open and try again.");

// Three shades of one status colour: strong paints the list dot, ink the text, and soft the
// background of pills, chips and callouts.
struct Tone {
  QColor strong;
  QColor ink;
  QColor soft;
};

// Takes the hue words given by statusHue and masterChipHue. Any word other than amber, red or
// green gets the neutral grey set, so a new hue needs a branch here to be seen.
Tone toneOf(const QString& hue) {
  const bool dark = AppBrightness::instance().dark();
  if (hue == QLatin1String("amber")) return {AppColors::warning(), AppColors::warningFgFor(dark), AppColors::warningBgFor(dark)};
  if (hue == QLatin1String("red")) return {AppColors::error(), AppColors::dangerFgFor(dark), AppColors::dangerBgFor(dark)};
  if (hue == QLatin1String("green")) return {AppColors::success(), AppColors::successFgFor(dark), AppColors::successBgFor(dark)};
  return {AppColors::textSecondaryFor(dark), AppColors::textSecondaryFor(dark), AppColors::pillBgFor(dark)};
}

// Treats missing, empty and whitespace-only text alike, and trims the rest: "  A1 " gives "A1",
// while "   " gives nullopt. Callers can then use one test for "nothing to show".
std::optional<QString> voucherInboxBlank(const std::optional<QString>& t) {
  if (!t) return std::nullopt;
  const QString s = t->trimmed();
  if (s.isEmpty()) return std::nullopt;
  return s;
}

QString dashed(const std::optional<QString>& t) { return voucherInboxBlank(t).value_or(QStringLiteral("—")); }

}  // namespace

// The row model holds no row texts of its own making; it calls listRowOf with an index into
// views_. The two keyed lists identify their rows by key and remoteId, so those values must stay
// distinct within a list.
MobileVoucherInboxScreenState::MobileVoucherInboxScreenState(QObject* parent)
    : ScreenState(parent),
      rows_(new InboxListModel([this](int view) { return listRowOf(view); }, this)),
      filterTabs_(new KeyedListModel<InboxFilterTab>({{"key", &InboxFilterTab::key},
                                                      {"label", &InboxFilterTab::label},
                                                      {"count", &InboxFilterTab::count},
                                                      {"ink", &InboxFilterTab::ink}},
                                                     [](const InboxFilterTab& t) { return t.key; }, this)),
      masterCards_(new KeyedListModel<InboxMasterCard>({{"remoteId", &InboxMasterCard::remoteId},
                                                        {"title", &InboxMasterCard::title},
                                                        {"status", &InboxMasterCard::status},
                                                        {"button", &InboxMasterCard::button},
                                                        {"creating", &InboxMasterCard::creating},
                                                        {"buttonLabel", &InboxMasterCard::buttonLabel},
                                                        {"buttonEnabled", &InboxMasterCard::buttonEnabled},
                                                        {"masters", &InboxMasterCard::masters},
                                                        {"ink", &InboxMasterCard::ink}},
                                                       [](const InboxMasterCard& c) { return c.remoteId; }, this)) {
  setLogPrefix(kPrefix);
  // Both lists read what `changed` tells of.
  connect(this, &MobileVoucherInboxScreenState::changed, this, &MobileVoucherInboxScreenState::refreshRowLists);
  // Fills both lists once by hand, since changed has not been emitted yet and they would otherwise
  // stay empty until it is.
  refreshRowLists();
  groups_.follow(this, &MobileVoucherInboxScreenState::changed);
}

void MobileVoucherInboxScreenState::refreshRowLists() {
  filterTabs_->setRows(filterTabRows());
  masterCards_->setRows(masterCardRows());
}

// QObject drops its connections only in its own destructor, after the members of this class are
// destroyed. Disconnecting here keeps a company change from reaching the listener in between.
MobileVoucherInboxScreenState::~MobileVoucherInboxScreenState() { disconnect(companyListener_); }

// Opens the operations object on first use and keeps it, so later jobs share the same one.
InboxOps& MobileVoucherInboxScreenState::ops() {
  if (!ops_) ops_ = services_->open();
  return *ops_;
}

void MobileVoucherInboxScreenState::snack(const QString& text, bool error) {
  services_->snack(text, error);
}

// The shown flag is set before anything else because the company listener and checkCloud both do
// nothing while the screen is not shown.
void MobileVoucherInboxScreenState::start() {
  setShown(true);
  TextNotifier* n = &services_->companyChanges();
  companyListener_ = connect(n, &TextNotifier::changed, this, [this] {
    if (!isShown()) return;
    // Selection, notice and last check time belong to the company just left, so they are cleared
    // and published before the slower reload begins.
    selectedRemoteId_.reset();
    notice_.reset();
    lastChecked_.reset();
    refreshList();
    // The coroutine gets the screen as a parameter, not as a capture. Parameters are copied into
    // the coroutine frame, whereas captures live in the lambda object, which is destroyed at the
    // end of this statement while the coroutine may still be waiting.
    launchAndLog(
        [](QPointer<MobileVoucherInboxScreenState> self) -> QCoro::Task<void> {
          co_await self->reloadList();
          if (self) co_await self->checkCloud(true);
        }(this),
        kPrefix);
  });
  launchAndLog(init(), kPrefix);
}

// These five entry points only start a coroutine and return at once. Outcomes arrive later through
// the signals, the notice and snacks.
void MobileVoucherInboxScreenState::reload() { launchAndLog(reloadList(), kPrefix); }
void MobileVoucherInboxScreenState::fetchNew() { launchAndLog(onFetch(), kPrefix); }
void MobileVoucherInboxScreenState::writeAll() { launchAndLog(onWriteAll(), kPrefix); }
void MobileVoucherInboxScreenState::takeOver(const QString& id) { launchAndLog(onTakeOver(id), kPrefix); }
void MobileVoucherInboxScreenState::createNow(const QString& id) { launchAndLog(onCreateNow(id), kPrefix); }

void MobileVoucherInboxScreenState::copyReference(const QString& remoteId) {
  Q_EMIT copied(remoteId);
  snack(QStringLiteral("Copied"), false);
}

// The order matters: checkCloud returns early without an email or a company, so both are read
// before it. The list is loaded before this PC's id is known, which is why its states are worked
// out a second time by restate.
QCoro::Task<void> MobileVoucherInboxScreenState::init() {
  QPointer<MobileVoucherInboxScreenState> self(this);
  auto email = services_->userEmail();
  const std::optional<QString> e = co_await std::move(email);
  if (!self) co_return;
  self->email_ = voucherInboxBlank(e);
  co_await self->reloadList();
  if (!self) co_return;
  try {
    auto job = self->ops().thisPcId();
    const QString pc = co_await std::move(job);
    if (!self) co_return;
    self->thisPc_ = pc;
    self->restate();
  } catch (const std::exception& ex) {
    vlog::print(QStringLiteral("[inbox] this PC has no id: ") + ::errorText(ex));
  }
  if (!self) co_return;
  co_await self->checkCloud(true);
}

// Reads in two steps: first the rows, then the names for the companies found in them. acceptReply
// leaves namesDue_ empty when there are no rows, and the second step is then skipped.
QCoro::Task<void> MobileVoucherInboxScreenState::reloadList() {
  QPointer<MobileVoucherInboxScreenState> self(this);
  co_await ScreenState::reload();
  if (!self || self->namesDue_.isEmpty()) co_return;
  co_await self->readSection(self->namesPart_);
}

// The typed result travels in listRead_, and the returned Json is only an empty token. Without a
// selected company the read is still handed over, with no guid and no rows, so that acceptReply
// clears the old company's list. An exception from the rows or the masters leaves this method, and
// listRead_ is not set.
QCoro::Task<Json> MobileVoucherInboxScreenState::fetch() {
  QPointer<MobileVoucherInboxScreenState> self(this);
  auto readGuid = services_->selectedCompanyGuid();
  const std::optional<QString> stored = co_await std::move(readGuid);
  ListRead read;
  read.guid = voucherInboxBlank(stored);
  if (!self) co_return Json();
  if (read.guid) {
    auto list = self->services_->listRows(*read.guid);
    read.rows = co_await std::move(list);
    if (!self) co_return Json();
    // Until init has read this PC's id, an empty string is passed in its place.
    auto listMasters = self->ops().listNewMasters(*read.guid, self->thisPc_.value_or(QString()));
    read.masters = co_await std::move(listMasters);
    if (!self) co_return Json();
    // The company name is only used for display, so a failure to read it is logged and the rows
    // already read are kept.
    try {
      auto readName = self->services_->companyName(*read.guid);
      read.name = co_await std::move(readName);
    } catch (const std::exception& e) {
      vlog::print(QStringLiteral("[inbox] company name not read: ") + ::errorText(e));
    }
  }
  if (self) self->listRead_ = std::move(read);
  co_return Json();
}

// Precondition: fetch has just filled listRead_, since the optional is dereferenced without a
// test. The exchange empties it, so one read cannot be accepted twice.
bool MobileVoucherInboxScreenState::acceptReply(const Json&) {
  ListRead read = std::move(*std::exchange(listRead_, std::nullopt));
  companyGuid_ = read.guid;
  companyName_ = read.name;
  QStringList guids;
  // Collects each company once, in order of first appearance: rows of A, B, A give A, B.
  for (const auto& r : read.rows)
    if (!guids.contains(r.companyGuid)) guids << r.companyGuid;
  rowsData_ = std::move(read.rows);
  masters_ = std::move(read.masters);
  recompute();
  // Queues the name lookup that reloadList starts next. Until it ends, recompute has built the
  // views with the names known from before.
  namesDue_ = rowsData_.empty() ? QStringList() : guids;
  return !rowsData_.empty();
}

// The raw error goes to the log only; the text for the user comes from the base class.
QString MobileVoucherInboxScreenState::failureText(const std::exception& error) {
  vlog::print(QStringLiteral("[inbox] list not read: ") + ::errorText(error));
  return ScreenState::failureText(error);
}

QCoro::Task<Json> MobileVoucherInboxScreenState::fetchSection(ScreenSection*) {
  QPointer<MobileVoucherInboxScreenState> self(this);
  // Taking the list out of namesDue_ while starting the load means the same companies are not
  // asked for again until another accepted read queues them.
  auto load = services_->loadNames(std::exchange(namesDue_, {}));
  voucher_queue::InboxNameBook book = co_await std::move(load);
  if (self) self->namesRead_ = std::move(book);
  co_return Json();
}

// Precondition: fetchSection has filled namesRead_. The views are rebuilt unless both the old and
// the new book are empty; going from some names to none still needs a rebuild, because the old
// names are built into the views.
bool MobileVoucherInboxScreenState::acceptSectionReply(ScreenSection*, Json&) {
  voucher_queue::InboxNameBook book = std::move(*std::exchange(namesRead_, std::nullopt));
  // A book with no company in it names nothing the views do not already show.
  const bool same = book.size() == 0 && names_.size() == 0;
  names_ = std::move(book);
  if (same) {
    Q_EMIT changed();  // the note on names that could not be loaded
    return false;
  }
  recompute();
  return true;
}

// Fetches new vouchers for the selected company. A silent check, used at start and after a company
// change, reports through the notice alone; one asked for by the user also shows snacks. It
// returns without a word when hidden, busy, or lacking a company or email, so onFetch explains
// those cases beforehand.
QCoro::Task<void> MobileVoucherInboxScreenState::checkCloud(bool silent) {
  if (!isShown() || !companyGuid_ || !email_ || fetching_ || writing_) co_return;
  QPointer<MobileVoucherInboxScreenState> self(this);
  // A copy, because companyGuid_ can change while the fetch is running and is compared with this
  // one afterwards.
  const QString guid = *companyGuid_;
  fetching_ = true;
  if (!silent) notice_.reset();
  refreshList();
  auto fetching = settleJob<FetchResult>(self, [&] { return ops().fetchNew(guid, *email_); });
  const std::optional<FetchResult> fetched = co_await std::move(fetching);
  // Empty means the screen is gone or hidden, or the job threw; in the last case endWithError has
  // already reported it.
  if (!fetched) co_return;
  const FetchResult& r = *fetched;
  // The user moved to another company during the fetch. The result speaks of the earlier one, so
  // only the busy flag is cleared, and neither its notice nor its time is shown.
  if (self->companyGuid_ != guid) {
    self->fetching_ = false;
    self->refreshList();
    co_return;
  }
  auto* me = self.data();
  me->fetching_ = false;
  // A failed check keeps the earlier time, so the subtitle goes on telling when the cloud was last
  // reached.
  if (r.ok) me->lastChecked_ = Clock::instance().nowUtc().toLocalTime();
  std::optional<QString> notice;
  if (r.ok && r.ownOnly)
    notice = QStringLiteral("Only the vouchers you saved on the phone are shown. Your teammates’ show here after an "
                            "Velmora update on our side.");
  else if (r.ok)
    notice = silent ? std::nullopt : std::optional(fetchedSentence(me->views_));
  else
    notice = silent ? QStringLiteral("Couldn’t check the cloud just now. This list is what this PC last saw; press "
                                     "Fetch new to try again.")
                    : QStringLiteral("Couldn’t fetch new vouchers. Check your connection and try again.");
  // Unreadable vouchers are mentioned even by a silent check. With 3 unreadable and no other
  // notice, this sentence stands alone; otherwise it is added after a space.
  if (r.ok && r.unreadable > 0) {
    const QString unread = r.unreadable == 1
                               ? QStringLiteral("1 voucher from the phone could not be read on this PC.")
                               : QStringLiteral("%1 vouchers from the phone could not be read on this PC.").arg(r.unreadable);
    notice = notice ? *notice + QLatin1Char(' ') + unread : unread;
  }
  me->notice_ = notice;
  me->refreshList();
  if (silent) co_return;
  if (r.ok && r.newCount >= 1) {
    me->snack(r.newCount == 1 ? QStringLiteral("1 new voucher from the phone")
                              : QStringLiteral("%1 new vouchers from the phone").arg(r.newCount),
              false);
  } else if (!r.ok) {
    vlog::print(QStringLiteral("[inbox] fetch failed: ") + r.error.value_or(QString()));
    me->snack(QStringLiteral("Couldn’t fetch new vouchers. Check your connection and try again."), true);
  }
}

// Repeats the conditions of checkCloud in order to answer the user, where checkCloud itself would
// just return.
QCoro::Task<void> MobileVoucherInboxScreenState::onFetch() {
  if (fetching_ || writing_) co_return;
  if (!email_) {
    snack(QStringLiteral("Please log in first."), true);
    co_return;
  }
  if (!companyGuid_) {
    snack(kNoCompany, true);
    co_return;
  }
  co_await checkCloud(false);
}

// The result has three meanings. nullopt means stop, and the user has been told or has left or
// cancelled. An Allow without a set means there was no company to check, so no limit applies. An
// Allow with a set limits writing to those company guids.
QCoro::Task<std::optional<MobileVoucherInboxScreenState::Allow>> MobileVoucherInboxScreenState::preflight(
    QString companyGuid, std::optional<InboxVoucherView> only) {
  QPointer<MobileVoucherInboxScreenState> self(this);
  QList<TargetCompany> targets;
  if (only) {
    // A voucher whose company has no name gives no target, and so ends in the unlimited Allow
    // below without Tally being asked.
    if (const auto n = voucherInboxBlank(only->companyName)) targets << TargetCompany{only->row.companyGuid, *n};
  } else {
    auto job = ops().pendingTargets(companyGuid);
    targets = co_await std::move(job);
  }
  if (!self || !self->isShown()) co_return std::nullopt;
  if (targets.isEmpty()) co_return Allow{};
  std::unique_ptr<TallyCompanyPreflightService> probe = self->services_->preflight(AppConfig::tallyUrl());
  auto check = probe->check(targets);
  const PreflightResult result = co_await std::move(check);
  if (!self || !self->isShown()) co_return std::nullopt;
  if (!result.tallyReachable) {
    self->snack(kNoTally, true);
    co_return std::nullopt;
  }
  // All targets are open in Tally, so their guids become the limit and the user is not asked.
  if (result.missing.isEmpty()) {
    std::set<QString> allow;
    for (const auto& t : result.loaded) allow.insert(t.guid);
    co_return Allow{allow};
  }
  // Some companies are missing, so the user decides. With A loaded and B missing, going on with A
  // alone gives the set {A}, and B's vouchers stay out of this run.
  auto sheet = self->services_->preflightSheet(self->dialogs(), result.loaded, result.missing);
  const std::optional<PreflightOutcome> outcome = co_await std::move(sheet);
  if (!self || !self->isShown() || !outcome || outcome->cancelled) co_return std::nullopt;
  if (outcome->ready.isEmpty()) {
    self->snack(QStringLiteral("No companies are ready in Tally. Nothing to post."), true);
    co_return std::nullopt;
  }
  co_return Allow{std::set<QString>(outcome->ready.begin(), outcome->ready.end())};
}

// Runs one job and reloads the list before returning its result, so callers build their sentences
// from the new rows. A value is returned only if the screen still exists and is shown, which lets
// callers use self right after testing the result. The start function is called inside the try, so
// a throw while opening or starting the job is handled like one from the job itself.
template <typename T, typename Start>
QCoro::Task<std::optional<T>> MobileVoucherInboxScreenState::settleJob(QPointer<MobileVoucherInboxScreenState> self,
                                                                      Start start) {
  try {
    auto job = start();
    T result = co_await std::move(job);
    if (!self) co_return std::nullopt;
    co_await self->reloadList();
    if (!self || !self->isShown()) co_return std::nullopt;
    co_return result;
  } catch (const std::exception& e) {
    if (self) self->endWithError(e);
    co_return std::nullopt;
  }
}

// Wraps preflight so that an exception ends in endWithError and nullopt. As with settleJob, a
// value means the screen still exists.
QCoro::Task<std::optional<MobileVoucherInboxScreenState::Allow>> MobileVoucherInboxScreenState::checkedPreflight(
    QPointer<MobileVoucherInboxScreenState> self, QString companyGuid,
    std::optional<voucher_inbox::InboxVoucherView> only) {
  try {
    auto check = self->preflight(companyGuid, std::move(only));
    std::optional<Allow> allow = co_await std::move(check);
    if (!self) co_return std::nullopt;
    co_return allow;
  } catch (const std::exception& e) {
    if (self) self->endWithError(e);
    co_return std::nullopt;
  }
}

// Is not told which job failed, so it clears the busy marks of all of them; a mark left set would
// keep the buttons disabled and later jobs refused. The list is refreshed before the snack so the
// screen is usable again when the message appears.
void MobileVoucherInboxScreenState::endWithError(const std::exception& e) {
  fetching_ = false;
  writing_ = false;
  progress_.reset();
  creatingFor_.reset();
  vlog::print(kPrefix + ::errorText(e));
  refreshList();
  snack(QStringLiteral("Couldn’t finish: ") + UserMessages::friendly(&e), true);
}

// Checks the companies first, then writes. The writing flag goes up only after preflight has
// allowed the run, so cancelling the sheet leaves nothing to undo.
QCoro::Task<void> MobileVoucherInboxScreenState::onWriteAll() {
  if (fetching_ || writing_) co_return;
  if (!companyGuid_) {
    snack(kNoCompany, true);
    co_return;
  }
  if (toWrite() == 0) {
    snack(QStringLiteral("No pending vouchers. Fetch new ones first."), true);
    co_return;
  }
  QPointer<MobileVoucherInboxScreenState> self(this);
  const QString guid = *companyGuid_;
  auto checking = checkedPreflight(self, guid, std::nullopt);
  const std::optional<Allow> allow = co_await std::move(checking);
  if (!allow) co_return;
  self->writing_ = true;
  self->progress_.reset();
  self->notice_.reset();
  self->refreshList();
  auto writing = settleJob<WriteResult>(self, [&] {
    // The callback holds its own QPointer, because progress can be reported after the screen has
    // been destroyed. Each report refreshes the list, which moves the busy mark to the voucher
    // being written.
    return self->ops().writePending(allow->allow, guid, [self](const WriteProgress& p) {
      if (!self) return;
      self->progress_ = p;
      self->refreshList();
    });
  });
  const std::optional<WriteResult> written = co_await std::move(writing);
  if (!written) co_return;
  const WriteResult& r = *written;
  // Cleared only now, after settleJob has reloaded the rows, so buttons do not come back while the
  // list still shows the old states.
  self->writing_ = false;
  self->progress_.reset();
  self->notice_ = writeSentence(r);
  self->refreshList();
  // When nothing was posted and nothing failed there is no snack, and the notice alone tells the
  // outcome.
  if (r.posted > 0 && r.failed == 0)
    self->snack(QStringLiteral("Posted %1 voucher(s) to Tally").arg(r.posted), false);
  else if (r.failed > 0)
    self->snack(QStringLiteral("Posted %1, %2 failed. Open a failed voucher to see why.").arg(r.posted).arg(r.failed), true);
}

// Writes one voucher that another PC has taken. The user must confirm first, since a write from
// both PCs would put it into Tally twice.
QCoro::Task<void> MobileVoucherInboxScreenState::onTakeOver(QString remoteId) {
  if (fetching_ || writing_ || !companyGuid_) co_return;
  const InboxVoucherView* found = viewOf(remoteId);
  if (!found) co_return;
  // A copy, not the pointer: views_ can be rebuilt while the dialog or the preflight is open, and
  // a pointer into it would then dangle.
  const InboxVoucherView view = *found;
  QPointer<MobileVoucherInboxScreenState> self(this);
  DialogQuestion q;
  q.title = QStringLiteral("Write it from this PC?");
  q.message = QStringLiteral("Another PC took this voucher and has not written it. Write it from here only if that PC "
                             "will not. If both write it, Tally will have it twice — check Tally’s Day Book for its "
                             "date first.");
  q.cancelLabel = QStringLiteral("Cancel");
  q.confirmLabel = QStringLiteral("Write from this PC");
  q.icon = QStringLiteral("warning");
  DialogHost* host = dialogs();
  if (!host) co_return;
  auto ask = host->ask(q);
  const bool yes = co_await std::move(ask);
  if (!self || !self->isShown() || !yes) co_return;
  const QString guid = *self->companyGuid_;
  auto checking = checkedPreflight(self, guid, view);
  const std::optional<Allow> allow = co_await std::move(checking);
  if (!allow) co_return;
  // The sheet can be accepted with other companies than this voucher's. An Allow without a set
  // passes, as it carries no limit.
  if (allow->allow && !allow->allow->contains(view.row.companyGuid)) co_return;
  self->writing_ = true;
  self->notice_.reset();
  self->refreshList();
  auto writing = settleJob<WriteResult>(self, [&] { return self->ops().writeOne(remoteId); });
  const std::optional<WriteResult> written = co_await std::move(writing);
  if (!written) co_return;
  const WriteResult& r = *written;
  self->writing_ = false;
  self->notice_ = writeSentence(r);
  self->refreshList();
  // Checked from the best outcome down: written, refused by Tally, then still held by another PC.
  if (r.posted >= 1)
    self->snack(QStringLiteral("Written into Tally"), false);
  else if (r.failed > 0)
    self->snack(QStringLiteral("Tally did not take it. Its reason is on the voucher."), true);
  else if (r.heldElsewhere > 0)
    self->snack(QStringLiteral("Another PC still holds it, so it was not written from here."), true);
}

// creatingFor_ serves both as the busy flag and as the name of the card that shows "Creating…".
// Only one voucher's masters are made at a time.
QCoro::Task<void> MobileVoucherInboxScreenState::onCreateNow(QString remoteId) {
  if (fetching_ || writing_ || creatingFor_) co_return;
  QPointer<MobileVoucherInboxScreenState> self(this);
  creatingFor_ = remoteId;
  refreshList();
  auto creating = settleJob<NewMastersOutcome>(self, [&] { return ops().createMastersNow(remoteId); });
  const std::optional<NewMastersOutcome> created = co_await std::move(creating);
  if (!created) co_return;
  const NewMastersOutcome& out = *created;
  self->creatingFor_.reset();
  self->refreshList();
  // The text of the stop reason is logged and the user gets the plain message about Tally. A
  // refusal differs in that its reason also reaches the card, through the "why" text of
  // masterCardRows.
  if (out.stopReason) {
    vlog::print(QStringLiteral("[inbox] create masters: ") + *out.stopReason);
    self->snack(kNoTally, true);
  } else if (out.refusal) {
    vlog::print(QStringLiteral("[inbox] create masters: ") + *out.refusal);
    self->snack(QStringLiteral("Tally didn’t make one of them. Its line below says why."), true);
  } else {
    self->snack(QStringLiteral("Made in Tally. The bill can be written now."), false);
  }
}

// ---- what the view reads -----------------------------------------------------------------------------

void MobileVoucherInboxScreenState::recompute() {
  // The views, their order and counts change only with the rows, the names or this PC's id; the list's
  // texts are built as rows come into view. The order comes first so each view is built in its place.
  std::vector<InboxStatus> states;
  states.reserve(rowsData_.size());
  for (const auto& r : rowsData_) states.push_back(inboxStateFor(r, thisPc_).status);
  // Maps a view's place to its row: with viewRow_ [2, 0, 1], view 0 is built from rowsData_[2].
  viewRow_ = orderOf(states, nullptr);
  views_.clear();
  views_.reserve(viewRow_.size());
  for (int i : viewRow_) views_.push_back(InboxVoucherView::of(rowsData_[i], names_, thisPc_));
  tally_ = tallyOf(views_);
  // Tells refreshList that the views were rebuilt or may have moved, so the model must be given
  // the list of ids again.
  viewsFresh_ = true;
  refreshList();
}

// Cheaper than recompute, because the built views are kept and only their states are replaced.
void MobileVoucherInboxScreenState::restate() {
  // This PC's id changes a voucher's state only; its names and lines stay, and mostly its place.
  std::vector<InboxStatus> states;
  states.reserve(views_.size());
  for (auto& v : views_) {
    v.state = inboxStateFor(v.row, thisPc_);
    states.push_back(v.state.status);
  }
  const std::vector<int> by = orderOf(states, &viewRow_);
  bool same = true;
  // Looks for the identity order. With [0, 1, 2] nothing has moved and the reordering is skipped.
  for (int i = 0; i < int(by.size()) && same; ++i) same = by[i] == i;
  if (!same) {
    std::vector<InboxVoucherView> views;
    std::vector<int> rows;
    views.reserve(by.size());
    rows.reserve(by.size());
    // Here the indexes count views, not rows, so viewRow_ is carried along. With viewRow_ [2, 0,
    // 1] and by [1, 0, 2] it becomes [0, 2, 1]. Views are moved out, so an index must not occur
    // twice in by.
    for (int i : by) {
      views.push_back(std::move(views_[i]));
      rows.push_back(viewRow_[i]);
    }
    views_ = std::move(views);
    viewRow_ = std::move(rows);
  }
  tally_ = tallyOf(views_);
  viewsFresh_ = true;
  refreshList();
}

// The model calls this for a row it needs. The index counts views_, not the filtered rows, and is
// not range-checked, so the model must not keep indexes from an older views_.
InboxListRow MobileVoucherInboxScreenState::listRowOf(int view) const {
  const InboxVoucherView& v = views_[view];
  const Tone t = toneOf(statusHue(v.state.status));
  InboxListRow r;
  r.remoteId = v.row.remoteId;
  r.party = dashed(v.party);
  r.line2 = QStringList{voucherInboxBlank(v.typeName).value_or(QStringLiteral("Voucher")), formatVoucherDate(v.row.voucherDate),
                        dashed(v.companyName)}
                .join(QStringLiteral(" · "));
  r.amount = AmountFormatter::currencyIndian(v.debitTotal);
  r.statusLabel = statusLabel(v.state.status);
  r.dot = t.strong;
  r.ink = t.ink;
  return r;
}

// The common end of nearly every state change: it filters the views, hands them to the model,
// marks rows, renews an open sheet and emits both signals. views_ and tally_ must be up to date
// before the call.
void MobileVoucherInboxScreenState::refreshList() {
  std::vector<int> shown;
  // Collects indexes into views_, not copies: if only views 1 and 4 pass the filter, the model
  // gets [1, 4].
  for (int i = 0; i < int(views_.size()); ++i)
    if (passes(filter_, views_[i].state.status)) shown.push_back(i);
  shownCount_ = int(shown.size());
  std::optional<std::vector<QString>> ids;
  // Ids are sent only after views_ itself has changed. A new filter or a progress step sends none,
  // which spares building the list each time.
  if (viewsFresh_) {
    ids.emplace();
    ids->reserve(views_.size());
    for (const auto& v : views_) ids->push_back(v.row.remoteId);
    viewsFresh_ = false;
  }
  rows_->show(std::move(shown), std::move(ids));
  markRows();
  // If the sheet's voucher is no longer among the views, the sheet keeps its last content instead
  // of going blank.
  if (sheetRemoteId_) {
    if (const InboxVoucherView* v = viewOf(*sheetRemoteId_)) sheetDetail_ = detailOf(*v, true);
  }
  Q_EMIT changed();
  Q_EMIT detailChanged();
}

// Both pointers point into views_, so subtracting its start gives the index: the fifth view gives
// 4. -1 means no row is marked.
void MobileVoucherInboxScreenState::markRows() {
  const InboxVoucherView* sel = selectedView();
  const InboxVoucherView* spin = writing_ && progress_ ? viewOf(progress_->remoteId) : nullptr;
  rows_->mark(sel ? int(sel - views_.data()) : -1, spin ? int(spin - views_.data()) : -1);
}

std::vector<InboxVoucherView> MobileVoucherInboxScreenState::filtered() const {
  std::vector<InboxVoucherView> out;
  for (const auto& v : views_)
    if (passes(filter_, v.state.status)) out.push_back(v);
  return out;
}

// The pointer is good only until views_ is next rebuilt; copy the view before waiting on anything.
// An unknown id gives nullptr.
const InboxVoucherView* MobileVoucherInboxScreenState::viewOf(const QString& remoteId) const {
  for (const auto& v : views_)
    if (v.row.remoteId == remoteId) return &v;
  return nullptr;
}

// Only the wide layout has a selection. The chosen voucher wins if it passes the filter, otherwise
// the first that passes is returned. selectedRemoteId_ is left alone, so the choice comes back
// when the filter lets it through again.
const InboxVoucherView* MobileVoucherInboxScreenState::selectedView() const {
  if (!wide_) return nullptr;
  const InboxVoucherView* first = nullptr;
  for (const auto& v : views_) {
    if (!passes(filter_, v.state.status)) continue;
    if (!first) first = &v;
    if (selectedRemoteId_ && v.row.remoteId == *selectedRemoteId_) return &v;
  }
  return first;
}

void MobileVoucherInboxScreenState::setShowMasters(bool on) {
  if (showMasters_ == on) return;
  showMasters_ = on;
  Q_EMIT changed();
}

// The range test guards the cast to Filter; a value outside 0 to 3 is ignored.
void MobileVoucherInboxScreenState::setFilter(int f) {
  if (f < 0 || f > 3 || f == int(filter_)) return;
  filter_ = Filter(f);
  refreshList();
}

void MobileVoucherInboxScreenState::setWide(bool wide) {
  if (wide_ == wide) return;
  wide_ = wide;
  // The width decides whether a row counts as selected, so the marks and the detail pane must be
  // worked out again.
  refreshList();
}

void MobileVoucherInboxScreenState::select(const QString& remoteId) {
  // Only the two rows and the detail pane change.
  selectedRemoteId_ = remoteId;
  markRows();
  Q_EMIT detailChanged();
}

void MobileVoucherInboxScreenState::openSheet(const QString& remoteId) {
  const InboxVoucherView* v = viewOf(remoteId);
  if (!v) return;
  sheetRemoteId_ = remoteId;
  // The detail is filled before sheetRequested, so the sheet has its content when it opens.
  // Take-over is left enabled here even during a job, as onTakeOver itself returns while one is
  // fetching or writing.
  sheetDetail_ = detailOf(*v, true);
  Q_EMIT changed();
  Q_EMIT sheetRequested();
}

// Counts over all views, whatever the filter, since writing all is not limited to the rows on
// display.
int MobileVoucherInboxScreenState::toWrite() const {
  return int(std::count_if(views_.begin(), views_.end(), [](const InboxVoucherView& v) { return v.state.writable; }));
}

QString MobileVoucherInboxScreenState::subtitle() const {
  return voucher_inbox_page::subtitle(companyGuid_.has_value(), companyName_, lastChecked_,
                                      Clock::instance().nowUtc().toLocalTime().date());
}

// Counts distinct companies without a name, leaving out blank guids. Rows of A, A and B with only
// A in the book give 1.
QString MobileVoucherInboxScreenState::namesNote() const {
  QSet<QString> guids;
  for (const auto& r : rowsData_)
    if (!r.companyGuid.trimmed().isEmpty()) guids.insert(r.companyGuid);
  int missing = 0;
  // Before the first name lookup has begun, every name is missing simply because none was asked
  // for, so the count stays 0.
  if (names_.size() > 0 || namesPart_->status() != Status::Idle)
    for (const QString& g : guids) missing += names_[g] == nullptr;
  return namesMissingNote(missing);
}

QString MobileVoucherInboxScreenState::writeLabel() const {
  if (writing_) return QStringLiteral("Writing…");
  const int n = toWrite();
  return n >= 1 ? QStringLiteral("Write %1 to Tally").arg(n) : QStringLiteral("Write to Tally");
}

QString MobileVoucherInboxScreenState::progressText() const {
  if (!progress_) return {};
  return QStringLiteral("Writing %1 of %2 into Tally…").arg(progress_->position).arg(progress_->total);
}

// -1 means there is no fraction to show, and the test on total also prevents a division by zero.
// Position 3 of 12 gives 0.25.
double MobileVoucherInboxScreenState::progressValue() const {
  if (!progress_ || progress_->total == 0) return -1;
  return double(progress_->position) / progress_->total;
}

std::vector<InboxFilterTab> MobileVoucherInboxScreenState::filterTabRows() const {
  const bool dark = AppBrightness::instance().dark();
  const int failed = tally_.of(InboxStatus::failed);
  int place = 0;
  // Each call takes the next number for its key, from inbox-filter-0 to inbox-filter-3, so
  // changing the order of the calls below changes which tab owns which key.
  auto tab = [&](const char* label, int count, bool red) {
    return InboxFilterTab{QStringLiteral("inbox-filter-%1").arg(place++), QString::fromUtf8(label), count,
                          red ? AppColors::dangerFgFor(dark) : AppColors::textSecondaryFor(dark)};
  };
  std::vector<InboxFilterTab> tabs;
  tabs.push_back(tab("All", int(views_.size()), false));
  tabs.push_back(tab("Failed", failed, failed > 0));
  // Vouchers held by another PC are counted as waiting, because they are not in Tally yet either.
  tabs.push_back(tab("Waiting", tally_.of(InboxStatus::waiting) + tally_.of(InboxStatus::elsewhere), false));
  tabs.push_back(tab("In Tally", tally_.of(InboxStatus::posted), false));
  return tabs;
}

// A master without a state counts as still to make. With 5 masters of which 2 are ready this gives
// "3 to make"; with all 5 ready it gives "5".
QString MobileVoucherInboxScreenState::mastersTab() const {
  const int toMake = int(std::count_if(masters_.begin(), masters_.end(),
                                       [](const InboxNewMaster& m) { return !m.state || !m.state->ready(); }));
  if (toMake > 0) return QStringLiteral("%1 to make").arg(toMake);
  return QString::number(masters_.size());
}

// Must use the same test as mastersTab, or the warning colour and the "to make" text would
// disagree.
QColor MobileVoucherInboxScreenState::mastersTabInk() const {
  const bool dark = AppBrightness::instance().dark();
  const bool toMake = std::any_of(masters_.begin(), masters_.end(),
                                  [](const InboxNewMaster& m) { return !m.state || !m.state->ready(); });
  return toMake ? AppColors::warningFgFor(dark) : AppColors::textSecondaryFor(dark);
}

QString MobileVoucherInboxScreenState::emptyTitle() const {
  return listEmptyTitle(companyGuid_.has_value(), !rowsData_.empty(), filter_);
}
QString MobileVoucherInboxScreenState::emptyText() const {
  return listEmptyText(companyGuid_.has_value(), !rowsData_.empty());
}
QString MobileVoucherInboxScreenState::detailEmptyTitle() const {
  return rowsData_.empty() ? QStringLiteral("How a voucher gets into Tally") : QStringLiteral("Pick a voucher to see its lines");
}

// Feeds the pane of the wide layout. Unlike the sheet, it disables take-over while a fetch or a
// write is running.
InboxDetailView MobileVoucherInboxScreenState::detail() const {
  const InboxVoucherView* v = selectedView();
  if (!v) return {};
  return detailOf(*v, !fetching_ && !writing_);
}

// Builds the whole detail from one view, for the pane and the sheet alike. Missing texts become a
// dash, except the type, which falls back to "Voucher", and the number, which is left out of the
// title and flagged by noNumber.
InboxDetailView MobileVoucherInboxScreenState::detailOf(const InboxVoucherView& v, bool takeOverEnabled) const {
  const Tone t = toneOf(statusHue(v.state.status));
  const Callout c = calloutFor(v);
  InboxDetailView d;
  d.shown = true;
  d.remoteId = v.row.remoteId;
  d.pill = statusLabel(v.state.status);
  d.pillBg = t.soft;
  d.pillInk = t.ink;
  d.title = voucherInboxBlank(v.typeName).value_or(QStringLiteral("Voucher")) +
            (voucherInboxBlank(v.number) ? QStringLiteral(" · ") + *voucherInboxBlank(v.number) : QString());
  d.partyLine = dashed(v.party) + QStringLiteral(" · ") + dashed(v.companyName);
  d.noNumber = !voucherInboxBlank(v.number).has_value();
  d.total = AmountFormatter::currencyIndian(v.debitTotal);
  d.calloutIcon = c.icon;
  d.calloutTitle = c.title;
  d.calloutText = c.text;
  d.calloutTallyLine = c.tallyLine;
  d.calloutBg = t.soft;
  d.calloutInk = t.ink;
  d.takeOver = c.offersTakeOver;
  d.takeOverEnabled = c.offersTakeOver && takeOverEnabled;
  QVariantList facts{QVariantMap{{"label", "Voucher date"}, {"value", formatVoucherDate(v.row.voucherDate)}},
                     QVariantMap{{"label", "Company"}, {"value", dashed(v.companyName)}},
                     QVariantMap{{"label", "Fetched to this PC"}, {"value", when(v.row.fetchedAt)}},
                     QVariantMap{{"label", "Reference"}, {"value", dashed(v.row.payload.reference)}}};
  d.facts = facts;
  QVariantList items;
  for (const auto& i : v.itemLines)
    items << QVariantMap{{"name", dashed(i.name)},
                         {"qty", shortNumber(i.qty) + (voucherInboxBlank(i.unit) ? QStringLiteral(" ") + *voucherInboxBlank(i.unit) : QString())},
                         {"rate", AmountFormatter::formatIndian(i.rate)},
                         {"amount", AmountFormatter::formatIndian(i.amount)}};
  d.items = items;
  QVariantList lines;
  // An amount appears in one column only, and the other stays an empty string instead of a zero.
  for (const auto& l : v.lines)
    lines << QVariantMap{{"name", dashed(l.name)},
                         {"note", l.note.value_or(QString())},
                         {"debit", l.debit ? AmountFormatter::formatIndian(l.amount) : QString()},
                         {"credit", l.debit ? QString() : AmountFormatter::formatIndian(l.amount)}};
  d.lines = lines;
  d.debitTotal = AmountFormatter::formatIndian(v.debitTotal);
  d.creditTotal = AmountFormatter::formatIndian(v.creditTotal);
  d.imbalance = imbalanceLine(v).value_or(QString());
  d.narration = voucherInboxBlank(v.row.payload.narration).value_or(QString());
  return d;
}

// Makes one card per voucher from the flat list of masters. The hash has no dependable order, so a
// separate list keeps the ids as first met: masters of V1, V2, V1 give card V1 with two lines,
// then V2 with one.
std::vector<InboxMasterCard> MobileVoucherInboxScreenState::masterCardRows() const {
  const bool dark = AppBrightness::instance().dark();
  QStringList order;
  QHash<QString, std::vector<const InboxNewMaster*>> groups;
  for (const auto& m : masters_) {
    if (!groups.contains(m.row.remoteId)) order << m.row.remoteId;
    // Pointers into masters_ are enough, since they are used only within this call and masters_
    // does not change during it.
    groups[m.row.remoteId].push_back(&m);
  }
  const bool busy = fetching_ || writing_;
  std::vector<InboxMasterCard> cards;
  for (const QString& id : order) {
    const auto& group = groups[id];
    // Masters in a group share a remoteId, so the first one's row stands for the voucher. A group
    // is never empty, because it is created together with its first entry.
    const LocalInboxVoucher& row = group.front()->row;
    const InboxVoucherView v = InboxVoucherView::of(row, names_);
    const InboxStatus status = inboxStateFor(row, std::nullopt).status;
    const bool posted = status == InboxStatus::posted;
    // A voucher already in Tally needs no masters made, even if some of its masters are not marked
    // ready.
    const bool needs = !posted && std::any_of(group.begin(), group.end(), [](const InboxNewMaster* m) {
      return !m->state || !m->state->ready();
    });
    QStringList title;
    if (const auto n = voucherInboxBlank(v.typeName)) title << *n;
    if (const auto p = voucherInboxBlank(v.party)) title << *p;
    title << QStringLiteral("₹") + AmountFormatter::formatIndian(v.debitTotal);
    if (row.voucherDate) title << masterVoucherDate(*row.voucherDate);
    QVariantList rows;
    for (const InboxNewMaster* m : group) {
      const Tone tone = toneOf(masterChipHue(m->state));
      // The reason is turned into a "why" text only for a refusal; for other states the raw reason
      // appears just in the tip.
      const bool refused = m->state && m->state->status == QLatin1String("refused");
      rows << QVariantMap{{"ref", m->master.ref},
                          {"ledger", m->master.isLedger()},
                          {"kicker", m->master.isLedger() ? QStringLiteral("New ledger") : QStringLiteral("New stock item")},
                          {"name", m->master.name},
                          {"facts", masterFacts(m->master)},
                          {"why", refused ? newMasterRefusalText(m->state->reason.value_or(QString())) : QString()},
                          {"chip", masterChipText(m->state)},
                          {"chipBg", tone.soft},
                          {"chipInk", tone.ink},
                          {"tip", m->state ? m->state->reason.value_or(QString()) : QString()}};
    }
    // While V1 is being created, its card reads "Creating…" and the other cards keep "Create now",
    // but no button is enabled until creatingFor_ is cleared.
    const bool creating = creatingFor_ == id;
    cards.push_back(InboxMasterCard{
        id, title.join(QStringLiteral(" · ")),
        posted                          ? QStringLiteral("Written into Tally")
        : status == InboxStatus::failed ? QStringLiteral("Not written — see why below")
                                        : QStringLiteral("Waiting to be written"),
        needs, creating, creating ? QStringLiteral("Creating…") : QStringLiteral("Create now"),
        needs && !busy && !creatingFor_, rows, AppColors::textSecondaryFor(dark)});
  }
  return cards;
}
