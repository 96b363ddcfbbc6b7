/*
 * Runs a voucher entry wizard: it loads a company's masters, holds one draft and leads the user
 * step by step to the last page, where the main button submits. fetch() gathers the masters into
 * read_, acceptReply() moves them into the draft, and statusSettled() redraws once the load has
 * ended. Edits that affect the draft's checks or figures end in refresh(), which recomputes the
 * figures, trims the error marks and rebuilds the rows QML shows. Pickers are coroutines that open
 * a sheet and wait, so they check that the screen is still shown before writing anything back.
 * entryIds_ runs parallel to draft_.entries and must change together with it.
 */
#include "screens/mobile/mobile_add_voucher_wizard_screen.h"

#include "core/async.h"
#include "core/clock.h"
#include "core/errors.h"
#include "models/user.h"
#include "models/voucher_masters.h"
#include "kits/base/dialog_host.h"
#include "kits/base/navigator.h"
#include "screens/mobile/mobile_screen_ids.h"
#include "screens/mobile/wizard_items_step.h"
#include "screens/mobile/wizard_party_step.h"
#include "screens/mobile/wizard_review_step.h"
#include "screens/mobile/wizard_taxes_step.h"
#include "screens/mobile/wizard_wide_page.h"
#include "services/api/user_messages.h"
#include "services/api/voucher_masters_api.h"
#include "services/sync/sync_access.h"
#include "services/voucher_queue/cloud_voucher_queue_service.h"
#include "services/workspaces/account_service.h"
#include "models/account_model.h"
#include "services/tally_writer/tally_voucher_writer_service.h"
#include "services/voucher_prompt_master_resolver/voucher_prompt_master_resolver.h"
#include "services/voucher_queue/voucher_numbering.h"
#include "utils/secure_storage.h"
#include "kits/base/message_helper.h"

#include <QLocale>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotimer.h>

namespace vd = voucher_draft;

namespace {

const QString kPickSheet = QStringLiteral("qrc:/Velmora/Mobile/WizardPickSheet.qml");
const QString kDateSheet = QStringLiteral("qrc:/Velmora/Mobile/WizardDateSheet.qml");
const QString kEwayNotice = QStringLiteral("qrc:/Velmora/Mobile/WizardEwayNotice.qml");
const QString kLogPrefix = QStringLiteral("[VOUCHER_WIZARD] ");

// The text and page of one step. The title and subtitle go to the page header; the label goes to
// the progress dots, where it is also the row key, so two steps of one table must not share a
// label.
struct StepDef {
  const char* title;
  const char* label;
  const char* subtitle;
  MobileAddVoucherWizardScreenState::Body body;
};

using Body = MobileAddVoucherWizardScreenState::Body;

// Copied into both step tables below, so the first and last steps read the same in either path.
const StepDef kBasics{"Voucher basics", "Basics",
                      "Pick what kind of voucher this is. Everything after this adapts to that choice.", Body::Basics};
const StepDef kReview{"Review & queue", "Review", "Last look before it goes to the Windows queue.", Body::Review};
const StepDef kInventorySteps[] = {
    kBasics,
    {"Party & billing", "Party",
     "Who is this invoice for? GSTIN, address and bill reference come across from Tally.", Body::Party},
    {"Items & amount", "Items", "Add stock lines, or switch to amount-only for a service invoice.", Body::Items},
    {"Taxes & charges", "Taxes",
     "GST comes from the item rates and the place of supply. Add freight or discount here.", Body::Taxes},
    kReview};
const StepDef kGenericSteps[] = {
    kBasics,
    {"Ledger lines", "Lines", "Enter the Dr and Cr lines. Totals must match before you can continue.", Body::Lines},
    kReview};

// Picks the step table by the draft's mode and clamps the index to it, so a step left over from
// the longer table still gives a valid entry: step 4 in generic mode gives index 2, the review.
// The bounds 4 and 2 are the last indexes of the two tables and must change when a step is added
// or removed.
const StepDef& stepDef(const vd::VoucherDraft& d, int step) {
  if (vd::isInventoryMode(d)) return kInventorySteps[std::clamp(step, 0, 4)];
  return kGenericSteps[std::clamp(step, 0, 2)];
}

// The masters as the wizard keeps them, mapped on a worker thread.
struct LoadedMasters {
  vd::MappedMasters mapped;
  // Stays null when the company was not found; fetch() refuses such a load before it gets to
  // acceptReply().
  std::shared_ptr<const VoucherPromptMasterResolver> resolver;
};

}  // namespace

// Carries one finished load from fetch() to acceptReply(), so the screen's own fields stay
// untouched until everything has been read. The user is null when none is stored.
struct MobileWizardMastersRead {
  QString companyGuid;
  LoadedMasters loaded;
  std::unique_ptr<User> user;
};

// The service methods from here on only forward to the app-wide services. They are plain functions
// that hand back the service's own task, not coroutines, so they add no suspension of their own.
QCoro::Task<std::optional<QString>> MobileVoucherWizardServices::selectedCompanyGuid() {
  return SecureStorage::getSelectedCompanyGuid();
}

QCoro::Task<std::optional<QString>> MobileVoucherWizardServices::storedUser() { return SecureStorage::getUser(); }

QCoro::Task<VoucherMasters> MobileVoucherWizardServices::fetchMasters(QString guid) {
  return VoucherMastersApi::instance().fetch(std::move(guid));
}

QString MobileVoucherWizardServices::newRemoteId() { return tally_writer::TallyVoucherWriterService::generateRemoteId(); }

QCoro::Task<std::optional<AccountMembership>> MobileVoucherWizardServices::membership() { return SyncAccess::resolve(); }

QString MobileVoucherWizardServices::restrictionMessage(QString action) {
  return AccountService::instance().restrictionMessage(action);
}

QCoro::Task<QString> MobileVoucherWizardServices::enqueue(voucher_queue::PendingVoucher v) {
  return voucher_queue::CloudVoucherQueueService::instance().enqueue(std::move(v));
}

QCoro::Task<PromptQueueAcknowledgement> MobileVoucherWizardServices::enqueuePromptBatch(
    QString guid, std::vector<QueueApi::PromptDraft> drafts) {
  return QueueApi::instance().enqueuePromptBatch(std::move(guid), std::move(drafts));
}

MobileAddVoucherWizardScreenState::MobileAddVoucherWizardScreenState(QObject* parent)
    : ScreenState(parent),
      voucherDate_(Clock::instance().nowUtc().toLocalTime()),
      dots_(new KeyedListModel<WizardDotRow>({{"dotKey", &WizardDotRow::key},
                                              {"label", &WizardDotRow::label},
                                              {"number", &WizardDotRow::number},
                                              {"look", &WizardDotRow::look},
                                              {"connectorDone", &WizardDotRow::connectorDone}},
                                             [](const WizardDotRow& r) { return r.key; }, this)),
      entries_(new KeyedListModel<WizardEntryRow>({{"entryKey", &WizardEntryRow::key},
                                                   {"position", &WizardEntryRow::position},
                                                   {"debit", &WizardEntryRow::debit},
                                                   {"badge", &WizardEntryRow::badge},
                                                   {"title", &WizardEntryRow::title},
                                                   {"ledgerText", &WizardEntryRow::ledgerText},
                                                   {"ledgerMuted", &WizardEntryRow::ledgerMuted},
                                                   {"amountText", &WizardEntryRow::amountText},
                                                   {"showBill", &WizardEntryRow::showBill},
                                                   {"billType", &WizardEntryRow::billType},
                                                   {"billName", &WizardEntryRow::billName},
                                                   {"showRemove", &WizardEntryRow::showRemove},
                                                   {"ledgerBad", &WizardEntryRow::ledgerBad},
                                                   {"amountBad", &WizardEntryRow::amountBad},
                                                   {"billBad", &WizardEntryRow::billBad}},
                                                  [](const WizardEntryRow& r) { return r.key; }, this)),
      partyStep_(new WizardPartyStepState(this)),
      itemsStep_(new WizardItemsStepState(this)),
      taxesStep_(new WizardTaxesStepState(this)),
      reviewStep_(new WizardReviewStepState(this)),
      widePage_(new WizardWidePageState(this)) {
  // The body runs after the models and step states exist, which refresh() needs, since it fills
  // dots_ and entries_.
  setLogPrefix(kLogPrefix);
  // Gives an id to each line the draft begins with. Ids come from a counter that only goes up, so
  // the id of a removed line is not handed to a later one.
  for (int i = 0; i < draft_.entries.size(); ++i) entryIds_.append(nextEntryId_++);
  // The masters are loading until the first load ends.
  awaitRead();
  refresh();
  groups_.follow(this, &MobileAddVoucherWizardScreenState::changed);
}

MobileAddVoucherWizardScreenState::~MobileAddVoucherWizardScreenState() = default;

// start() and fetch() call through this pointer without a null check, so it must be set before the
// screen starts.
void MobileAddVoucherWizardScreenState::setServices(MobileVoucherWizardServicesPtr services) {
  services_ = std::move(services);
}

// start() copies this flag once, on its first run. A later change opens no initial prompt, though
// onlySpinner() still follows it.
void MobileAddVoucherWizardScreenState::setStartWithPrompt(bool on) {
  if (on == startWithPrompt_) return;
  startWithPrompt_ = on;
  emit changed();
}

void MobileAddVoucherWizardScreenState::start() {
  setShown(true);
  // Read on the first start only, so starting again, directly or through retry(), does not ask for
  // the initial prompt a second time.
  if (!promptFlagRead_) {
    promptFlagRead_ = true;
    initialPromptPending_ = startWithPrompt_;
  }
  // One remote id serves the whole life of the wizard: it is made once and kept over later starts
  // and reloads.
  if (remoteId_.isEmpty()) {
    try {
      remoteId_ = services_->newRemoteId();
    } catch (const std::exception& e) {
      // No secure random source: the wizard cannot queue; say so where the load would.
      failWithoutRead(UserMessages::friendly(&e, QStringLiteral("load this")));
      refresh();
      return;
    }
  }
  launchAndLog(loadMasters(), kLogPrefix);
}

// A failed start may have left no remote id. Reloading the masters alone would then succeed
// without one, so that case goes back through start(), which tries for the id again. Any other
// failure only needs the load repeated.
void MobileAddVoucherWizardScreenState::retry() {
  if (!errorText().isEmpty() && remoteId_.isEmpty()) {
    start();
    return;
  }
  launchAndLog(loadMasters(), kLogPrefix);
}

QCoro::Task<void> MobileAddVoucherWizardScreenState::loadMasters() { co_await reload(); }

// Reads the company guid, the stored user and the masters in turn, and leaves the result in read_.
// The returned Json is empty on success too, and acceptReply() ignores it.
QCoro::Task<Json> MobileAddVoucherWizardScreenState::fetch() {
  QPointer<MobileAddVoucherWizardScreenState> self(this);
  const quint64 mine = currentRequest();
  // Asked after every wait. True when the screen was destroyed or this request is no longer the
  // current one; the coroutine then returns without touching any member, so a late answer cannot
  // overwrite newer state.
  const auto gone = [&] { return !self || !self->isCurrent(mine); };
  auto* me = this;
  readFailure_.clear();
  // Ends the load with a sentence meant for the user. It is stored before the throw, so the catch
  // below finds readFailure_ filled and does not replace it with a general message.
  const auto refuse = [&](const QString& sentence) {
    me->readFailure_ = sentence;
    throw FormatError(sentence);
  };
  try {
    const MobileVoucherWizardServicesPtr services = services_;  // kept for the awaits: new services may replace it
    auto guidJob = services->selectedCompanyGuid();
    const std::optional<QString> guid = co_await std::move(guidJob);
    if (gone()) co_return Json();
    if (!guid || guid->isEmpty()) refuse(QStringLiteral("No company selected. Pick a company first."));
    auto userJob = services->storedUser();
    const std::optional<QString> userText = co_await std::move(userJob);
    if (gone()) co_return Json();
    auto fetchJob = services->fetchMasters(*guid);
    VoucherMasters masters = co_await std::move(fetchJob);
    if (gone()) co_return Json();

    // Mapping several thousand ledgers and building the resolver stays off the UI thread.
    const QString companyGuid = *guid;
    // The lambda owns its copy of the guid and the masters and does not capture the screen, so the
    // worker can finish even if the screen is closed meanwhile.
    QFuture<LoadedMasters> mapping =
        QtConcurrent::run([companyGuid, masters = std::move(masters)]() -> LoadedMasters {
          LoadedMasters out;
          out.mapped = vd::mapMasters(masters);
          // The resolver is built only for a company that was found; otherwise the work would be
          // wasted, as the load is refused right after the mapping.
          if (out.mapped.companyFound)
            out.resolver = std::make_shared<const VoucherPromptMasterResolver>(
                VoucherPromptMasterResolver::fromMasters(companyGuid, masters));
          return out;
        });
    LoadedMasters loaded = co_await std::move(mapping);
    if (gone()) co_return Json();
    if (!loaded.mapped.companyFound) refuse(QStringLiteral("Selected company not found on server. Please re-sync."));
    auto read = std::make_shared<MobileWizardMastersRead>();
    read->companyGuid = companyGuid;
    read->loaded = std::move(loaded);
    // No stored user is not an error and leaves the pointer null. An exception while reading the
    // stored text, however, fails the whole load through the catch below.
    if (userText) read->user = std::make_unique<User>(User::fromJson(json::parse(userText->toUtf8())));
    // Published last, so read_ is set only by a load that got through every step.
    me->read_ = std::move(read);
  } catch (...) {
    // The screen may have gone while a wait was failing, so self is tested before any member is
    // used. An empty readFailure_ means the error did not come from refuse() and still needs a
    // readable sentence.
    if (self && self->readFailure_.isEmpty())
      self->readFailure_ = UserMessages::friendly(std::current_exception(), QStringLiteral("load this"));
    // Thrown on so that the caller sees a failed load and does not take the empty Json for a
    // reply.
    throw;
  }
  co_return Json();
}

bool MobileAddVoucherWizardScreenState::acceptReply(const Json&) {
  // Moving read_ out empties it, so each load is accepted once; a call with nothing waiting throws
  // instead of applying old masters again.
  const std::shared_ptr<MobileWizardMastersRead> read = std::move(read_);
  if (!read) throw FormatError(QStringLiteral("The masters were not read."));
  // One change: the masters, the company and the defaults that are still nothing.
  companyGuid_ = read->companyGuid;
  resolver_ = std::move(read->loaded.resolver);
  // A load without a stored user keeps the user from an earlier load.
  if (read->user) user_ = std::move(read->user);
  companyName_ = read->loaded.mapped.companyName;
  // The company's GSTIN from the masters fills only a missing or blank value. One that is already
  // there survives a reload.
  if (read->loaded.mapped.companyGstin && (!companyGstin_ || companyGstin_->trimmed().isEmpty()))
    companyGstin_ = read->loaded.mapped.companyGstin;
  vd::applyMasters(draft_, read->loaded.mapped);
  return true;
}

// While loading, only the view is told, and figures and rows stay as they are. Any other status
// rebuilds everything, as the draft may have new masters.
void MobileAddVoucherWizardScreenState::statusSettled() {
  if (status() == Status::Loading) {
    emit changed();
    return;
  }
  refresh();
  // The pending flag is cleared only by a successful load. If the first load fails and a retry
  // succeeds, the prompt still opens, and later reloads do not open it again.
  if (status() == Status::Loaded && initialPromptPending_) {
    initialPromptPending_ = false;
    launchAndLog(openPromptOnce(), kLogPrefix);
  }
}

QCoro::Task<void> MobileAddVoucherWizardScreenState::openPromptOnce() {
  // The pointer is checked again after each wait, and the screen is fetched from it anew, since it
  // may have closed during the delay or while the prompt was up.
  QPointer<ScreenState> self(this);
  // After the next frame, so the wizard is drawn under the prompt.
  co_await QCoro::sleepFor(std::chrono::milliseconds(16));
  if (!ScreenState::stillShown(self)) co_return;
  auto* opener = static_cast<MobileAddVoucherWizardScreenState*>(self.data());
  auto prompt = opener->openPrompt();
  co_await std::move(prompt);
  if (!ScreenState::stillShown(self)) co_return;
  auto* me = static_cast<MobileAddVoucherWizardScreenState*>(self.data());
  // When the prompt ends without the user going on from it, the wizard behind it has nothing to
  // show and asks to be closed.
  if (!me->continuedFromPrompt_) emit me->closeRequested();
}

// True while the wizard only stands behind its initial prompt. An error ends this state, so that a
// failed load can be seen.
bool MobileAddVoucherWizardScreenState::onlySpinner() const {
  return startWithPrompt_ && !continuedFromPrompt_ && errorText().isEmpty();
}

// ---- the frame ----

QString MobileAddVoucherWizardScreenState::stepCounter() const {
  // draft_.step counts from 0 and the text from 1: step 2 of five reads "STEP 3 OF 5".
  return QStringLiteral("STEP %1 OF %2").arg(draft_.step + 1).arg(stepCount());
}
QString MobileAddVoucherWizardScreenState::stepTitle() const { return QString::fromUtf8(stepDef(draft_, draft_.step).title); }
QString MobileAddVoucherWizardScreenState::stepSubtitle() const {
  return QString::fromUtf8(stepDef(draft_, draft_.step).subtitle);
}
MobileAddVoucherWizardScreenState::Body MobileAddVoucherWizardScreenState::body() const {
  return stepDef(draft_, draft_.step).body;
}

QStringList MobileAddVoucherWizardScreenState::stripLabels() const {
  if (vd::isInventoryMode(draft_)) return {QStringLiteral("Taxable"), QStringLiteral("GST"), QStringLiteral("Total")};
  return {QStringLiteral("Debit"), QStringLiteral("Credit"), QStringLiteral("Diff")};
}

// The order must match stripLabels(). Diff is debit minus credit, so 500 against 300 gives 200,
// and the sign turns when credit is larger. The values come from figures_ and are as fresh as the
// last refresh().
QStringList MobileAddVoucherWizardScreenState::stripValues() const {
  const vd::DraftFigures& f = figures_;
  if (vd::isInventoryMode(draft_)) return {vd::money(f.taxableTotal), vd::money(f.gstTotal), vd::money(f.roundedTotal)};
  return {vd::money(f.drTotal), vd::money(f.crTotal), vd::money(f.drTotal - f.crTotal)};
}

QString MobileAddVoucherWizardScreenState::mainButtonText() const {
  if (submitting_) return QStringLiteral("Queuing…");
  return onLastStep() ? QStringLiteral("Queue for Tally") : QStringLiteral("Continue");
}

bool MobileAddVoucherWizardScreenState::isFlagged(const QString& key) const {
  return !key.isEmpty() && draft_.flaggedFields.contains(key);
}

// Gives the first thing that keeps a step from being complete, or nothing. The draft's own checks
// come first, and the date is looked at only when step 0 has no other issue. A date issue names no
// field keys, so it shows a message but marks no field.
std::optional<vd::StepIssue> MobileAddVoucherWizardScreenState::issueAt(int step) const {
  std::optional<vd::StepIssue> issue = vd::issueFor(draft_, step);
  // The basics also hold the day: one before the books begin is told, never sent on to be refused.
  if (!issue && step == 0)
    if (const auto day = vd::voucherDayProblem(draft_, voucherDate_.date())) issue = vd::StepIssue{*day, {}};
  return issue;
}

// Shows the issue of a step and returns true if there is one. The step and its keys are set before
// refresh(), because trimFlags() compares the marks with the issue of the step then current and
// would drop those of another step.
bool MobileAddVoucherWizardScreenState::blockedBy(int step) {
  const std::optional<vd::StepIssue> issue = issueAt(step);
  if (!issue) return false;
  draft_.step = step;
  draft_.flaggedFields = issue->fieldKeys;
  MessageHelper::showFieldError(this, issue->message);
  refresh();
  return true;
}

void MobileAddVoucherWizardScreenState::goNext() {
  if (!ready()) return;
  if (onLastStep()) {
    submit();
    return;
  }
  // Past this point the step is complete, so old marks can go before the next page is shown.
  if (blockedBy(draft_.step)) return;
  draft_.flaggedFields.clear();
  ++draft_.step;
  refresh();
}

// Going back is not checked, so a half-filled step can be left; its values stay in the draft. On
// the first step it asks for the wizard to be closed.
void MobileAddVoucherWizardScreenState::goBack() {
  if (draft_.step > 0) {
    draft_.flaggedFields.clear();
    --draft_.step;
    refresh();
    return;
  }
  emit closeRequested();
}

// Going back is free, but going forward checks each step from the current one up to, not
// including, the target. From step 0 to 3, steps 0, 1 and 2 are checked; if 1 has an issue, the
// wizard stops there with its fields marked.
void MobileAddVoucherWizardScreenState::jumpTo(int target) {
  if (!ready() || target == draft_.step || target < 0 || target >= stepCount()) return;
  if (target > draft_.step) {
    for (int s = draft_.step; s < target; ++s) {
      if (const auto issue = issueAt(s)) {
        draft_.step = s;
        draft_.flaggedFields = issue->fieldKeys;
        MessageHelper::showFieldError(this, issue->message);
        refresh();
        return;
      }
    }
  }
  draft_.flaggedFields.clear();
  draft_.step = target;
  refresh();
}

// A mark goes once its field is put right: only the keys the current step's issue still names stay.
void MobileAddVoucherWizardScreenState::trimFlags() {
  // Without masters the checks would judge an incomplete draft, so marks are left alone during a
  // load and after a failed one.
  if (draft_.flaggedFields.isEmpty() || loading() || !errorText().isEmpty()) return;
  const std::optional<vd::StepIssue> issue = issueAt(draft_.step);
  QStringList kept;
  if (issue)
    for (const QString& key : draft_.flaggedFields)
      if (issue->fieldKeys.contains(key)) kept.append(key);
  draft_.flaggedFields = kept;
}

void MobileAddVoucherWizardScreenState::setWide(bool on) {
  if (on == wide_) return;
  wide_ = on;
  emit wideChanged();
}

void MobileAddVoucherWizardScreenState::setFollowWindow(bool on) {
  if (on == followWindow_) return;
  followWindow_ = on;
  emit wideChanged();
}

// A fixed wide setting wins whatever the width. Otherwise the window width counts only while
// following is on, and a width equal to kWideFrom is already wide.
bool MobileAddVoucherWizardScreenState::webWideFor(double windowWidth) const {
  return wide_ || (followWindow_ && windowWidth >= WizardWidePageState::kWideFrom);
}

// The order matters: the flags are trimmed before the rows are built, because the rows copy them,
// and changed() comes last so that listeners read figures, marks and rows of the same state.
void MobileAddVoucherWizardScreenState::refresh() {
  figures_ = vd::computeFigures(draft_);
  trimFlags();
  rebuildRows();
  emit changed();
}

void MobileAddVoucherWizardScreenState::rebuildRows() {
  std::vector<WizardDotRow> dots;
  const int count = stepCount();
  for (int i = 0; i < count; ++i) {
    const StepDef& def = stepDef(draft_, i);
    // Look 0 is a step behind, 1 the current one, 2 one still ahead. At step 2 of five the dots
    // read ✓, ✓, 3, 4, 5 with looks 0, 0, 1, 2, 2, and the first two connectors are done.
    dots.push_back({QString::fromUtf8(def.label), QString::fromUtf8(def.label),
                    i < draft_.step ? QStringLiteral("✓") : QString::number(i + 1),
                    i < draft_.step ? 0 : i == draft_.step ? 1 : 2, i < draft_.step});
  }
  dots_->setRows(std::move(dots));

  std::vector<WizardEntryRow> rows;
  const int n = int(draft_.entries.size());
  for (int i = 0; i < n; ++i) {
    const vd::EntryModel& e = draft_.entries[i];
    const std::optional<vd::LedgerRow> ledger = vd::ledgerByGuid(draft_, e.ledgerGuid);
    const QString at = QString::number(i);
    WizardEntryRow r;
    r.key = QString::number(entryIds_.value(i));
    r.position = i;
    r.debit = e.isDebit;
    r.badge = e.isDebit ? QStringLiteral("DEBIT") : QStringLiteral("CREDIT");
    r.title = QStringLiteral("Line %1").arg(i + 1);
    r.ledgerText = ledger ? ledger->name : QStringLiteral("Select ledger");
    r.ledgerMuted = !ledger;
    r.amountText = e.amountText;
    r.showBill = ledger && ledger->isBillWise;
    r.billType = e.billType;
    r.billName = e.billName;
    r.showRemove = n > 2;
    r.ledgerBad = isFlagged(QStringLiteral("entry:%1:ledger").arg(at));
    r.amountBad = isFlagged(QStringLiteral("entry:%1:amount").arg(at));
    r.billBad = isFlagged(QStringLiteral("entry:%1:billName").arg(at));
    rows.push_back(std::move(r));
  }
  entries_->setRows(std::move(rows));
}

// ---- basics ----

QString MobileAddVoucherWizardScreenState::barNote() const {
  const QString company = companyName().isEmpty() ? QStringLiteral("—") : companyName();
  return draft_.voucherType ? company + QStringLiteral("  ·  ") + draft_.voucherType->name : company;
}

QString MobileAddVoucherWizardScreenState::voucherTypeText() const {
  return draft_.voucherType ? draft_.voucherType->name : QStringLiteral("Select voucher type");
}

QString MobileAddVoucherWizardScreenState::dateText() const {
  return QLocale().toString(voucherDate_.date(), QStringLiteral("dd-MMM-yyyy"));
}

QString MobileAddVoucherWizardScreenState::numberHint() const {
  return voucher_queue::voucherNumberHint(draft_.voucherType ? std::optional<QString>(draft_.voucherType->numberingMethod)
                                              : std::nullopt);
}

// The number is part of the draft that the step checks read, so it needs a full refresh. Narration
// and reference are kept outside the draft and only announce the change.
void MobileAddVoucherWizardScreenState::setVoucherNumber(const QString& text) {
  if (text == draft_.voucherNumber) return;
  draft_.voucherNumber = text;
  refresh();
}

void MobileAddVoucherWizardScreenState::setNarration(const QString& text) {
  if (text == narration_) return;
  narration_ = text;
  emit changed();
}

void MobileAddVoucherWizardScreenState::setReference(const QString& text) {
  if (text == reference_) return;
  reference_ = text;
  emit changed();
}

QString MobileAddVoucherWizardScreenState::promptLineText() const {
  if (!promptLine_) return {};
  return QStringLiteral("From your line: %1\nCheck the details below and complete anything missing.").arg(*promptLine_);
}

QList<vd::VoucherTypeRow> MobileAddVoucherWizardScreenState::sortedVoucherTypes() const {
  return vd::sortedVoucherTypes(draft_.voucherTypes);
}

// The type can change the draft's mode, and with it the step table, the strip and the dots, so
// everything is rebuilt.
void MobileAddVoucherWizardScreenState::applyVoucherType(const vd::VoucherTypeRow& row) {
  vd::applyVoucherType(draft_, row);
  refresh();
}

void MobileAddVoucherWizardScreenState::setVoucherDate(const QDate& day) {
  if (!day.isValid()) return;
  // The time of day is dropped: a picked day is stored as its midnight, while the first value from
  // the constructor holds the current time.
  voucherDate_ = QDateTime(day, QTime(0, 0));
  emit changed();
}

void MobileAddVoucherWizardScreenState::pickVoucherType() { launchAndLog(pickVoucherTypeFlow(), kLogPrefix); }

QCoro::Task<void> MobileAddVoucherWizardScreenState::pickVoucherTypeFlow() {
  QPointer<ScreenState> self(this);
  // The sheet answers with an index, so this sorted copy is kept over the wait. A reload that
  // replaces the draft's types meanwhile cannot shift what the index points to.
  const QList<vd::VoucherTypeRow> types = sortedVoucherTypes();
  if (types.isEmpty()) {
    MessageHelper::showWarning(this, QStringLiteral("No voucher types found in this company."));
    co_return;
  }
  std::vector<WizardPickItem> items;
  items.reserve(size_t(types.size()));
  for (const auto& t : types)
    items.push_back({t.name, QStringLiteral("%1 · %2 numbering").arg(t.primaryType, t.numberingMethod)});
  auto pick = pickSheet(QStringLiteral("Voucher type"), std::move(items));
  const std::optional<int> chosen = co_await std::move(pick);
  if (!chosen || !ScreenState::stillShown(self)) co_return;
  static_cast<MobileAddVoucherWizardScreenState*>(self.data())->applyVoucherType(types.at(*chosen));
}

void MobileAddVoucherWizardScreenState::pickVoucherDate() { launchAndLog(pickVoucherDateFlow(), kLogPrefix); }

QCoro::Task<void> MobileAddVoucherWizardScreenState::pickVoucherDateFlow() {
  QPointer<ScreenState> self(this);
  DialogHost* host = dialogs();
  if (!host) co_return;
  ModalRequest request;
  request.view = QUrl(kDateSheet);
  request.properties = {{QStringLiteral("day"), voucherDate_.date()},
                        {QStringLiteral("firstDay"), QDate(2000, 1, 1)},
                        {QStringLiteral("lastDay"), QDate(2100, 1, 1)}};
  auto open = host->open(std::move(request));
  const std::optional<QVariant> answer = co_await std::move(open);
  if (!answer || !ScreenState::stillShown(self)) co_return;
  // The sheet may answer with ISO text or with a date value, and both are taken. Text that is no
  // ISO date gives an invalid date, which the next check drops.
  const QDate day = answer->typeId() == QMetaType::QString ? QDate::fromString(answer->toString(), Qt::ISODate)
                                                           : answer->toDate();
  // The range given to the sheet is checked again here, both ends included, because
  // setVoucherDate() tests only that the day is valid.
  if (day.isValid() && day >= QDate(2000, 1, 1) && day <= QDate(2100, 1, 1))
    static_cast<MobileAddVoucherWizardScreenState*>(self.data())->setVoucherDate(day);
}

// ---- ledger lines ----

void MobileAddVoucherWizardScreenState::addEntry(bool debit) {
  vd::EntryModel e;
  e.isDebit = debit;
  // The line and its id are appended together, which keeps the two lists at the same length and
  // order.
  draft_.entries.append(e);
  entryIds_.append(nextEntryId_++);
  refresh();
}

void MobileAddVoucherWizardScreenState::flipEntry(int position) {
  if (position < 0 || position >= draft_.entries.size()) return;
  draft_.entries[position].isDebit = !draft_.entries[position].isDebit;
  refresh();
}

void MobileAddVoucherWizardScreenState::removeEntry(int position) {
  // The card offers it only above two lines; the voucher never goes below two.
  if (position < 0 || position >= draft_.entries.size() || draft_.entries.size() <= 2) return;
  draft_.entries.removeAt(position);
  entryIds_.removeAt(position);
  refresh();
}

void MobileAddVoucherWizardScreenState::setEntryAmount(int position, const QString& text) {
  if (position < 0 || position >= draft_.entries.size()) return;
  // The filtered text is what gets compared, so typing that the filter reduces to the amount
  // already held causes no refresh.
  const QString kept = numericText(text);
  if (draft_.entries[position].amountText == kept) return;
  draft_.entries[position].amountText = kept;
  refresh();
}

void MobileAddVoucherWizardScreenState::setEntryBillName(int position, const QString& text) {
  if (position < 0 || position >= draft_.entries.size()) return;
  draft_.entries[position].billName = text;
  // The marks follow the typed name at once; the rest of the screen does not depend on it.
  refresh();
}

void MobileAddVoucherWizardScreenState::pickEntryLedger(int position) {
  launchAndLog(pickEntryLedgerFlow(position), kLogPrefix);
}

QCoro::Task<void> MobileAddVoucherWizardScreenState::pickEntryLedgerFlow(int position) {
  QPointer<ScreenState> self(this);
  if (position < 0 || position >= draft_.entries.size()) co_return;
  const quint64 id = entryIds_.at(position);
  const bool debit = draft_.entries[position].isDebit;
  // The filter runs only while pickLedger() builds its list, before the wait on the sheet. It uses
  // the side the line had at that moment.
  auto pick = pickLedger(debit ? QStringLiteral("Debit ledger") : QStringLiteral("Credit ledger"),
                         [this, debit](const vd::LedgerRow& l) { return vd::isGenericLedgerAllowed(draft_, l, debit); });
  const std::optional<vd::LedgerRow> ledger = co_await std::move(pick);
  if (!ledger || !ScreenState::stillShown(self)) co_return;
  auto* me = static_cast<MobileAddVoucherWizardScreenState*>(self.data());
  // The line may have moved while the sheet was open.
  const qsizetype at = me->entryIds_.indexOf(id);
  if (at < 0) co_return;
  me->draft_.entries[at].ledgerGuid = ledger->ledgerGuid;
  me->refresh();
}

void MobileAddVoucherWizardScreenState::pickEntryBillType(int position) {
  launchAndLog(pickEntryBillTypeFlow(position), kLogPrefix);
}

QCoro::Task<void> MobileAddVoucherWizardScreenState::pickEntryBillTypeFlow(int position) {
  QPointer<ScreenState> self(this);
  if (position < 0 || position >= draft_.entries.size()) co_return;
  const quint64 id = entryIds_.at(position);
  auto pick = pickString(QStringLiteral("Bill type"), {QStringLiteral("New Ref"), QStringLiteral("Agst Ref"),
                                                        QStringLiteral("On Account"), QStringLiteral("Advance")});
  const std::optional<QString> text = co_await std::move(pick);
  if (!text || !ScreenState::stillShown(self)) co_return;
  auto* me = static_cast<MobileAddVoucherWizardScreenState*>(self.data());
  const qsizetype at = me->entryIds_.indexOf(id);
  if (at < 0) co_return;
  me->draft_.entries[at].billType = *text;
  me->refresh();
}

// ---- pick sheets ----

QCoro::Task<std::optional<int>> MobileAddVoucherWizardScreenState::pickSheet(QString title,
                                                                            std::vector<WizardPickItem> items) {
  DialogHost* host = dialogs();
  if (!host) co_return std::nullopt;
  // Counted before the items are moved into the request, since the vector can no longer be relied
  // on afterwards.
  const int count = int(items.size());
  // The list lives with the sheet; a fresh one each time, so the search starts empty.
  ModalRequest request;
  request.view = QUrl(kPickSheet);
  request.prepare = [title, items = std::move(items)](QObject* sheet) mutable {
    auto* model = new WizardPickList(title, std::move(items), sheet);
    sheet->setProperty("pickList", QVariant::fromValue(model));
  };
  auto open = host->open(std::move(request));
  const std::optional<QVariant> answer = co_await std::move(open);
  if (!answer || !answer->isValid()) co_return std::nullopt;
  bool ok = false;
  const int index = answer->toInt(&ok);
  // Callers use the index without checking it, so this is where a bad answer is stopped. With four
  // items only 0 to 3 pass; a closed sheet, an invalid value or something that is no number all
  // count as no choice.
  if (!ok || index < 0 || index >= count) co_return std::nullopt;
  co_return index;
}

QCoro::Task<std::optional<vd::LedgerRow>> MobileAddVoucherWizardScreenState::pickLedger(
    QString title, std::function<bool(const vd::LedgerRow&)> filter) {
  QList<vd::LedgerRow> offered;
  std::vector<WizardPickItem> items;
  for (const auto& l : draft_.ledgers) {
    // A skipped ledger is left out of both lists, so an index in the sheet fits offered but not
    // draft_.ledgers. If the second of three is filtered out, index 1 gives the third. An empty
    // filter lets every ledger through.
    if (filter && !filter(l)) continue;
    offered.append(l);
    items.push_back({l.name, l.parent});
  }
  auto pick = pickSheet(std::move(title), std::move(items));
  const std::optional<int> chosen = co_await std::move(pick);
  if (!chosen) co_return std::nullopt;
  // Returned as a copy, so the caller's ledger does not depend on the draft's list, which a reload
  // may replace.
  co_return offered.at(*chosen);
}

// The texts are taken by value and live in the coroutine until the sheet answers, so callers can
// pass a temporary list.
QCoro::Task<std::optional<QString>> MobileAddVoucherWizardScreenState::pickString(QString title, QStringList texts) {
  std::vector<WizardPickItem> items;
  for (const QString& t : texts) items.push_back({t, QString()});
  auto pick = pickSheet(std::move(title), std::move(items));
  const std::optional<int> chosen = co_await std::move(pick);
  if (!chosen) co_return std::nullopt;
  co_return QString(texts.at(*chosen));
}

// Builds the grey line under a party from the parts that exist: a bill-wise ledger under Sundry
// Debtors without a GSTIN reads "Sundry Debtors · bill-wise".
QString MobileAddVoucherWizardScreenState::partySecondLine(const vd::LedgerRow& ledger) {
  QString out = ledger.parent;
  if (ledger.isBillWise) out += QStringLiteral(" · bill-wise");
  if (ledger.gstin && !ledger.gstin->isEmpty()) out += QStringLiteral(" · ") + *ledger.gstin;
  return out;
}

QCoro::Task<bool> MobileAddVoucherWizardScreenState::confirmEwayNotice() {
  DialogHost* host = dialogs();
  if (!host) co_return false;
  ModalRequest request;
  request.view = QUrl(kEwayNotice);
  auto open = host->open(std::move(request));
  const std::optional<QVariant> answer = co_await std::move(open);
  // Only a clear yes counts. Closing the notice without an answer gives false, as does having no
  // dialog host.
  co_return answer && answer->toBool();
}

QString MobileAddVoucherWizardScreenState::numericText(const QString& typed) { return vd::numericFilter(typed); }
