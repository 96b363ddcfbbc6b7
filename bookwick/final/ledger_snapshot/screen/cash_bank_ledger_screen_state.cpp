/*
 * Drives the page of one cash or bank ledger in two forms chosen by fullLedger_: a snapshot told
 * as a short story of balances, or the full ledger with its entries. openWith takes the scope and
 * the reader and starts load, which drops the held reply and reloads; fetch reads,
 * acceptOwnedReply takes the reply over, and rebuild fills the story and hands a bank_cc part to
 * the child CC/OD view. Further entries come through loadMore, fetchSection and
 * acceptSectionReply. The voucher, period and account type flows are coroutines: after waiting
 * they check that the page still exists before writing to it, and use the request number to tell
 * whether they still stand.
 */
#include "final/ledger_snapshot/screen/cash_bank_ledger_screen_state.h"

#include "core/clock.h"
#include "core/errors.h"
#include "core/reply_check.h"
#include "final/home/cash_bank/cash_bank_screen_ids.h"
#include "final/ledger_snapshot/screen/ledger_figures.h"
#include "final/stories/ledger_party_month_drill.h"
#include "final/stories/stories_screen_ids.h"
#include "kits/base/dialog_host.h"
#include "kits/base/navigator.h"
#include "kits/final_shared/final_date_selector_open.h"
#include "kits/report/onb_fmt.h"
#include "services/api/cloud_route.h"

#include <QSet>
#include <nlohmann/json.hpp>
#include <typeinfo>


using ledger_figures::compact;
using ledger_figures::exact;

namespace {

const Json& cashBankPart(const Json& map, const char* key) { return json::member(map, key); }
// The direction follows the exact amount after one space; without a direction the space is left
// out too.
QString balanceText(const Json& b) {
  const QString dir = json::textAt(b, "direction");
  return exact(cashBankPart(b, "display_amount")) + (dir.isEmpty() ? QString() : QLatin1Char(' ') + dir);
}
const QString kCashBankLog = QStringLiteral("[LEDGER] ");
// Counts for each of the two store reads in fetch on its own, so a slow store holds the ledger
// back by about one second at most: just under 500 ms for the identity, then 500 ms for the read.
constexpr std::chrono::milliseconds kStoreLimit{500};

// The task's result, or none when the injectable clock passed `limit` first; its failure passes on.
template <typename T>
QCoro::Task<std::optional<T>> withinClock(QCoro::Task<T> task, std::chrono::milliseconds limit) {
  // Shared by the caller and both inner coroutines, so the one that ends last still finds it
  // alive. A task that outlasts the limit puts its result here, where it is no longer read.
  struct State {
    std::optional<T> value;
    std::exception_ptr error;
    bool done = false, late = false;
    async_detail::Signal signal;
  };
  auto s = std::make_shared<State>();
  // The lambda captures nothing and gets its state as parameters: a coroutine keeps its parameters
  // in its own frame, while captures would sit in the temporary lambda, which is gone when the
  // coroutine resumes.
  [](QCoro::Task<T> t, std::shared_ptr<State> st) -> QCoro::Task<void> {
    try {
      st->value.emplace(co_await std::move(t));
    } catch (...) {
      st->error = std::current_exception();
    }
    // done and late exclude each other. Whichever is set first decides the outcome, and the other
    // side leaves without firing the signal.
    if (st->late) co_return;
    st->done = true;
    Q_EMIT st->signal.fired();
  }(std::move(task), s);
  // The task starts running at the call above, so it may have finished already; then no timer is
  // started.
  if (!s->done)
    [](std::chrono::milliseconds l, std::shared_ptr<State> st) -> QCoro::Task<void> {
      co_await Clock::instance().sleep(l);
      if (st->done) co_return;
      st->late = true;
      Q_EMIT st->signal.fired();
    }(limit, s);
  // The flags are tested first because a signal that was fired before this point would not be
  // seen, and the wait would not end.
  if (!s->done && !s->late) co_await waitForSignal(&s->signal, &async_detail::Signal::fired, std::chrono::milliseconds(-1));
  if (!s->done) co_return std::nullopt;
  if (s->error) std::rethrow_exception(s->error);
  co_return std::move(s->value);
}

// The movement drill's rows, and the voucher it opens, over the scope as it was when the drill opened.
QCoro::Task<Json> movementRows(std::shared_ptr<const CashBankLedgerApi> api, CustomerSnapshotScope scope, QString side,
                               std::shared_ptr<std::optional<QString>> fingerprint) {
  // The fingerprint is a second result, written through the shared pointer, so that
  // movementVoucher can check a voucher against the very reading these rows came from.
  auto reading = api->cashMovementGroups(scope, side);
  const Json reply = co_await std::move(reading);
  *fingerprint = json::textAt(reply, "data_fingerprint");
  Json rows = Json::array();
  for (const Json& g : cashBankPart(reply, "party_month_groups")) rows.push_back(CashBankLedgerApi::ledgerMap(g));
  co_return rows;
}

// Used both for the movement drill and for a voucher opened from the page. Both callers pass a
// canPresent that holds a QPointer, so it can still be answered when the page is gone.
VoucherDrilldownOptions cashBankDrillOptions(const std::shared_ptr<const CashBankLedgerApi>& api, std::function<bool()> canPresent) {
  VoucherDrilldownOptions o;
  o.canPresent = std::move(canPresent);
  o.load = voucherDetailsOf(api);
  o.snapshotRpc = api->rpc();
  return o;
}

QCoro::Task<void> movementVoucher(std::shared_ptr<const CashBankLedgerApi> api, CustomerSnapshotScope scope,
                                  QString companyName, std::shared_ptr<std::optional<QString>> fingerprint, Json row,
                                  QPointer<CashBankLedgerScreenState> page, CashBankLedgerServicesPtr services) {
  // Empty until the rows were read, or when their reply carried no fingerprint. There is then
  // nothing to check the voucher against, so it is not opened.
  if (!*fingerprint || (*fingerprint)->isEmpty()) throw FormatError(QStringLiteral("Reload these entries."));
  const QString guid = json::textAt(row, "voucher_guid");
  auto checking = api->verifyVoucher(scope, guid, **fingerprint);
  co_await std::move(checking);
  // The user may have left while the voucher was checked; it must not open over another page then.
  if (!page || !page->isShown()) co_return;
  auto opening = services->openVoucher(page.data(), {scope.companyGuid, companyName, guid},
                                      cashBankDrillOptions(api, [page] { return page && page->isShown(); }));
  co_await std::move(opening);
}

// A receipts or payments side walked down by party and month: the rows read once, each voucher checked
// against the fingerprint they were read with before it opens.
class CashBankMovementDrill final : public LedgerPartyMonthSource {
 public:
  CashBankMovementDrill(std::shared_ptr<const CashBankLedgerApi> api, CustomerSnapshotScope scope, QString side, QString companyName,
                        std::shared_ptr<std::optional<QString>> fingerprint, QPointer<CashBankLedgerScreenState> page,
                        CashBankLedgerServicesPtr services)
      : api_(std::move(api)), scope_(std::move(scope)), side_(std::move(side)), companyName_(std::move(companyName)),
        fingerprint_(std::move(fingerprint)), page_(std::move(page)), services_(std::move(services)) {}
  QCoro::Task<Json> rows() const override { return movementRows(api_, scope_, side_, fingerprint_); }
  QCoro::Task<void> openVoucher(Json row) const override {
    return movementVoucher(api_, scope_, companyName_, fingerprint_, std::move(row), page_, services_);
  }

 private:
  std::shared_ptr<const CashBankLedgerApi> api_;
  CustomerSnapshotScope scope_;
  QString side_, companyName_;
  // rows() fills it and openVoucher() reads it, both as const methods, so the rows must be read
  // before a voucher can open.
  std::shared_ptr<std::optional<QString>> fingerprint_;
  // Weak, because the drill travels in the inputs given to another screen and must not rely on
  // this page still being there.
  QPointer<CashBankLedgerScreenState> page_;
  CashBankLedgerServicesPtr services_;
};

}  // namespace

std::shared_ptr<const BankAccountTypeStore> CashBankLedgerServices::store() const { return store_; }

QCoro::Task<void> CashBankLedgerServices::openVoucher(QPointer<QObject> context, UniversalVoucherRequest request,
                                                      VoucherDrilldownOptions options) {
  auto job = openVoucherThroughDoor(std::move(context), std::move(request), std::move(options));
  co_await std::move(job);
}

void CashBankLedgerServices::open(QString id, QVariantMap properties) { Navigator::instance().open(id, properties); }

bool CashBankLedgerServices::topmost(const QObject* state) const {
  const QObject* page = Navigator::instance().currentPage();
  // Without a current page the answer is true; otherwise the page's screenState property must be
  // this very object. askAccountType relies on it to keep its dialog off other pages.
  return !page || page->property("screenState").value<QObject*>() == state;
}

// The CC/OD view's pages, read over this page's reader, scope and account type as they are at each read.
class CashBankLedgerScreenState::CcPages final : public BankCcSnapshotViewState::PageReader {
 public:
  explicit CcPages(const CashBankLedgerScreenState* page) : page_(page) {}
  // Not a coroutine itself: it runs to its end at the call and copies what the read needs, so the
  // raw page pointer is not used while the read waits.
  QCoro::Task<Json> page(Json continuation) const override {
    const auto api = page_->api_;
    const CustomerSnapshotScope scope = page_->scope_;
    // One arm is a reference and the other a temporary, so the result is a copy of its own whose
    // life the reference extends. It does not point into the reply.
    const Json& type = page_->reply_ ? cashBankPart(*page_->reply_, "bank_account_type") : Json();
    std::optional<QString> t = type.is_string() ? std::optional(json::text(type)) : std::nullopt;
    return api->loadBankCcActivity(scope, std::move(continuation), std::move(t));
  }

 private:
  // The view reading through this is the page's own child: it goes with the page.
  const CashBankLedgerScreenState* page_;
};

// Story rows are keyed by label and not by their key, because the opening and closing rows both
// have an empty key and would collide. Voucher rows are keyed by guid, which acceptLedgerPage
// keeps unique.
CashBankLedgerScreenState::CashBankLedgerScreenState(QObject* parent)
    : LedgerSnapshotState(parent),
      cc_(new BankCcSnapshotViewState(this)),
      story_(new KeyedListModel<CashStoryRow>(
          {{"rowKey", &CashStoryRow::key},
           {"label", &CashStoryRow::label},
           {"compact", &CashStoryRow::compact},
           {"exact", &CashStoryRow::exact},
           {"note", &CashStoryRow::note},
           {"fraction", &CashStoryRow::fraction},
           {"subtraction", &CashStoryRow::subtraction},
           {"expense", &CashStoryRow::expense},
           {"tappable", &CashStoryRow::tappable}},
          [](const CashStoryRow& r) { return r.label; }, this)),
      vouchers_(new KeyedListModel<CashVoucherRow>(
          {{"voucherGuid", &CashVoucherRow::voucherGuid},
           {"dateText", &CashVoucherRow::dateText},
           {"voucherText", &CashVoucherRow::voucherText},
           {"debitText", &CashVoucherRow::debitText},
           {"creditText", &CashVoucherRow::creditText},
           {"balanceText", &CashVoucherRow::balanceText}},
          [](const CashVoucherRow& r) { return r.voucherGuid; }, this)) {
  setLogPrefix(kCashBankLog);
  // The CC/OD view cannot reload by itself. The page answers with a full load, and a new reply
  // with a bank_cc part then resets the view through setReply.
  connect(cc_, &BankCcSnapshotViewState::refreshAsked, this, [this] { retry(); });
  // The menu is enabled by the loading flag as well.
  connect(this, &ScreenState::loadingChanged, this, &CashBankLedgerScreenState::accountChanged);
  cc_->setPageLoader(std::make_shared<const CcPages>(this));
}

CashBankLedgerScreenState::~CashBankLedgerScreenState() { closeAccountDialog(); }

void CashBankLedgerScreenState::open(const QVariantMap& p) {
  CustomerSnapshotScope scope{p.value(QStringLiteral("companyGuid")).toString(), p.value(QStringLiteral("ledgerGuid")).toString(),
                              ledger_figures::firstText(p, {"fromDate", "fromYmd"}), ledger_figures::firstText(p, {"toDate", "toYmd"})};
  std::shared_ptr<const CashBankLedgerApi> api = p.value(QStringLiteral("ledgerApi")).value<std::shared_ptr<const CashBankLedgerApi>>();
  if (!api) {
    // The same call is the same reader: a rebuild over it keeps the page as it is.
    const CallRoutePtr route = ledger_figures::routeFrom(p);
    // The type must be exactly the base class, so a special reader handed in earlier is not kept
    // for a call that brings only a route. Keeping the pointer matters because openWith compares
    // readers by pointer.
    api = api_ && api_->rpc() == route && typeid(*api_) == typeid(CashBankLedgerApi) ? api_ : std::make_shared<const CashBankLedgerApi>(route);
  }
  openWith(std::move(scope), p.value(QStringLiteral("companyName")).toString(), ledger_figures::firstText(p, {"ledgerName", "label"}),
           std::move(api), p.value(QStringLiteral("fullLedger")).toBool());
}

void CashBankLedgerScreenState::openWith(CustomerSnapshotScope scope, QString companyName, QString ledgerName,
                                         std::shared_ptr<const CashBankLedgerApi> api, bool fullLedger) {
  // The scope is compared with the one last given, not with scope_: pickPeriod changes scope_, and
  // the caller repeating its old dates must not pass for a new scope and undo the user's period.
  if (!pageReload_.takes(pageReload_.sameScope(givenScope_, scope), api == api_, fullLedger == fullLedger_)) return;
  givenScope_ = scope;
  scope_ = std::move(scope);
  companyName_ = std::move(companyName);
  ledgerName_ = std::move(ledgerName);
  // A null reader is replaced by a default one, so the flows started from here can use api_
  // without a null check.
  api_ = api ? std::move(api) : std::make_shared<const CashBankLedgerApi>();
  fullLedger_ = fullLedger;
  setShown(true);
  Q_EMIT inputsChanged();
  launchAndLog(load(false), kCashBankLog);
}

void CashBankLedgerScreenState::end() {
  cancel();
  closeAccountDialog();
}

void CashBankLedgerScreenState::closeAccountDialog() {
  // Deleted later and not at once, since the dialog may still be handling an event of its own. The
  // pointer is cleared right away, so it no longer counts as open.
  if (accountDialog_) accountDialog_->deleteLater();
  accountDialog_.clear();
}

void CashBankLedgerScreenState::retry() { launchAndLog(load(false), kCashBankLog); }
void CashBankLedgerScreenState::loadMoreTapped() { launchAndLog(load(true), kCashBankLog); }

void CashBankLedgerScreenState::pickPeriod(const QString& fromYmd, const QString& toYmd) {
  scope_ = scope_.withDates(fromYmd, toYmd);
  Q_EMIT inputsChanged();
  launchAndLog(load(false), kCashBankLog);
}

void CashBankLedgerScreenState::changePeriod() { launchAndLog(changePeriodFlow(), kCashBankLog); }

QCoro::Task<void> CashBankLedgerScreenState::changePeriodFlow() {
  QPointer<CashBankLedgerScreenState> self(this);
  // Taken before the selector opens: when another request has begun by the time dates are picked,
  // they are dropped instead of replacing the newer state.
  const quint64 gen = currentRequest();
  FinalDatePickerInputs in;
  in.initial.fromYmd = scope_.fromDate;
  in.initial.toYmd = scope_.toDate;
  auto picking = showFinalDateSelector(dialogs(), std::move(in));
  const std::optional<FinalDateSelection> picked = co_await std::move(picking);
  if (!picked || !self || !self->current(gen)) co_return;
  self->pickPeriod(picked->fromYmd, picked->toYmd);
}

QCoro::Task<void> CashBankLedgerScreenState::load(bool more) {
  if (more) {
    co_await loadMore();
    co_return;
  }
  closeAccountDialog();
  accountMessage_.clear();
  reply_.reset();
  // Without this the first page read again would be refused, as acceptLedgerPage would take its
  // vouchers for repeats of the held ones.
  heldGuids_.clear();
  // openVoucher leaves the flag raised when its request no longer stands, so a new load has to
  // lower it, or no voucher would open again.
  openingVoucher_ = false;
  // A question noted for the old reply must not be asked over the new one.
  askAfterRead_ = false;
  co_await reload();
}

// Outside the full ledger the saved account type is looked up first, then the ledger is read with
// it. A store that fails or is too slow costs only the saved type: the ledger is still read, and
// the message set here also keeps the account type question from being asked.
QCoro::Task<Json> CashBankLedgerScreenState::fetch() {
  QPointer<CashBankLedgerScreenState> self(this);
  auto* me = this;
  const quint64 gen = currentRequest();
  const std::shared_ptr<const CashBankLedgerApi> api = api_;
  const std::shared_ptr<const BankAccountTypeStore> store = services_->store();
  const CustomerSnapshotScope scope = scope_;
  const bool fullLedger = fullLedger_;
  if (!fullLedger) {
    std::optional<QString> key, saved;
    QString message;
    try {
      auto working = withinClock(store->identity(scope), kStoreLimit);
      // Two layers of optional: an empty outer one means the time ran out, an empty inner one
      // means the store gave no key, and then nothing is read from it.
      const std::optional<std::optional<QString>> worked = co_await std::move(working);
      if (!worked) throw TimeoutError(QStringLiteral("identity"));
      key = *worked;
      if (key) {
        auto reading = withinClock(store->read(*key), kStoreLimit);
        const std::optional<std::optional<QString>> read = co_await std::move(reading);
        if (!read) throw TimeoutError(QStringLiteral("read"));
        saved = *read;
      }
    } catch (const std::exception&) {
      saved.reset();
      message = QStringLiteral("Saved account type could not be read.");
    }
    // No member is written before this check, since the page may be gone or on to another request
    // after the store was asked.
    if (!self || !me->current(gen)) co_return Json();
    me->key_ = key;
    me->savedType_ = saved;
    me->accountMessage_ = message;
    Q_EMIT me->accountChanged();
  }
  // Only "cc" is passed on; a saved "bank" reads the ledger just as no saved type does. It still
  // counts elsewhere, because it ticks the menu and stops the question.
  const std::optional<QString> type =
      me->savedType_ == QStringLiteral("cc") ? std::optional(QStringLiteral("cc")) : std::nullopt;
  auto reading = api->loadWithAccountType(scope, fullLedger ? std::nullopt : type, Json(), fullLedger);
  co_return co_await std::move(reading);
}

bool CashBankLedgerScreenState::acceptOwnedReply(Json& page) {
  const bool available = json::textIs(page, "state", QStringLiteral("available"));
  std::vector<CashVoucherRow> fresh;
  // Must run before the move below, as it reads the page. It throws on a bad page, so the held
  // reply and rows are not replaced by one.
  if (fullLedger_ && available) fresh = acceptLedgerPage(page, false);
  reply_ = std::make_shared<const Json>(std::move(page));
  vouchers_->setRows(std::move(fresh));
  rebuild();
  // Asks only about a ledger under Bank Accounts that closes in Cr, with no saved type and no
  // message from the store. The flag just notes the wish; statusSettled starts the question once
  // the read has settled.
  askAfterRead_ = !fullLedger_ && !savedType_ && accountMessage_.isEmpty() &&
                  json::textIs(cashBankPart(*reply_, "identity"), "root_group", QStringLiteral("Bank Accounts")) &&
                  json::textIs(cashBankPart(cashBankPart(*reply_, "balances"), "closing"), "direction", QStringLiteral("Cr"));
  return available;
}

void CashBankLedgerScreenState::statusSettled() {
  if (status() == Status::Loading) {
    Q_EMIT flowChanged();
    Q_EMIT accountChanged();
    return;
  }
  Q_EMIT figuresChanged();
  Q_EMIT infoChanged();
  Q_EMIT flowChanged();
  // The exchange lowers the flag while reading it, so settling a second time does not ask again.
  if (std::exchange(askAfterRead_, false) && status() != Status::Failed)
    launchAndLog(askAccountType(currentRequest()), kCashBankLog);
}

QCoro::Task<void> CashBankLedgerScreenState::loadMore() {
  const Json none;
  const Json& continuation = reply_ ? cashBankPart(cashBankPart(*reply_, "entries"), "continuation") : none;
  if (!continuation.is_object() || more_->loading()) co_return;
  // A copy, because continuation refers into reply_, while fetchSection needs the value in a later
  // step.
  moreFrom_ = continuation;
  // A further page is read under a request of its own: flows begun before it no longer stand.
  dropRequest();
  closeAccountDialog();
  openingVoucher_ = false;
  co_await readSection(more_);
}

QCoro::Task<Json> CashBankLedgerScreenState::fetchSection(ScreenSection*) {
  const std::shared_ptr<const CashBankLedgerApi> api = api_;
  // The store is not asked again: the type found by the last fetch, or saved since, holds for
  // further pages too.
  const std::optional<QString> type = savedType_ == QStringLiteral("cc") ? std::optional(QStringLiteral("cc")) : std::nullopt;
  auto reading = api->loadWithAccountType(scope_, fullLedger_ ? std::nullopt : type, moreFrom_, fullLedger_);
  co_return co_await std::move(reading);
}

bool CashBankLedgerScreenState::acceptSectionReply(ScreenSection*, Json& page) {
  const bool available = json::textIs(page, "state", QStringLiteral("available"));
  std::vector<CashVoucherRow> fresh;
  // Has to come before reply_ is replaced, since the new page's fingerprint is compared with that
  // of the held reply.
  if (fullLedger_ && available) fresh = acceptLedgerPage(page, true);
  reply_ = std::make_shared<const Json>(std::move(page));
  // A further page adds only its own rows: the held ones are neither compared nor laid out again.
  vouchers_->appendRows(std::move(fresh));
  rebuild();
  askAfterRead_ = !fullLedger_ && !savedType_ && accountMessage_.isEmpty() &&
                  json::textIs(cashBankPart(*reply_, "identity"), "root_group", QStringLiteral("Bank Accounts")) &&
                  json::textIs(cashBankPart(cashBankPart(*reply_, "balances"), "closing"), "direction", QStringLiteral("Cr"));
  return true;
}

void CashBankLedgerScreenState::sectionSettled(ScreenSection* section) {
  Q_EMIT flowChanged();
  if (section->loading()) {
    Q_EMIT accountChanged();
    return;
  }
  if (section->failed()) failWithoutRead(failedText());
  if (section->status() == Status::Idle) return;
  Q_EMIT figuresChanged();
  Q_EMIT infoChanged();
  if (std::exchange(askAfterRead_, false) && section->settled()) launchAndLog(askAccountType(currentRequest()), kCashBankLog);
}

// Checks a whole page and turns its entries into display rows, throwing at the first thing that
// does not match. With more set, reply_ must be held, because its fingerprint is read. The only
// member changed is heldGuids_, in the last step.
std::vector<CashVoucherRow> CashBankLedgerScreenState::acceptLedgerPage(const Json& page, bool more) {
  const Json& entries = cashBankPart(page, "entries");
  const Json& ledger = cashBankPart(page, "ledger");
  for (const Json* m : {&entries, &ledger})
    if (!json::textIs(*m, "company_guid", scope_.companyGuid) || !json::textIs(*m, "ledger_guid", scope_.ledgerGuid))
      throw FormatError(QStringLiteral("Ledger scope changed."));
  // Pages may be joined only when they come from the same state of the books, so a differing
  // fingerprint refuses the further page.
  if (more && !json::equals(cashBankPart(entries, "data_fingerprint"), cashBankPart(cashBankPart(*reply_, "entries"), "data_fingerprint")))
    throw FormatError(QStringLiteral("Books changed. Refresh the ledger."));
  CashBankLedgerApi::validateBalance(cashBankPart(ledger, "opening"));
  CashBankLedgerApi::validateBalance(cashBankPart(ledger, "closing"));
  const Json& rows = cashBankPart(entries, "rows");
  if (!rows.is_array()) throw FormatError(QStringLiteral("Ledger entries unavailable."));
  // A repeat is found in the set of held vouchers and in the page's own, so a late page costs its own rows
  // only; the held set grows only once the whole page passed.
  QSet<QString> seen;
  seen.reserve(qsizetype(rows.size()));
  std::vector<CashVoucherRow> accepted;
  accepted.reserve(rows.size());
  for (const Json& r : rows) {
    const QString guid = json::textAt(r, "voucher_guid");
    const Json& date = cashBankPart(r, "date");
    // Dates are compared as text, which gives the right order only when all are written in the
    // same fixed width with the year first: a scope of 20240401 to 20240430 takes 20240415 and
    // refuses 20240501. An empty guid is refused because the rows are keyed by it.
    if (!json::textIs(r, "company_guid", scope_.companyGuid) || !json::textIs(r, "ledger_guid", scope_.ledgerGuid) ||
        guid.isEmpty() || seen.contains(guid) || heldGuids_.contains(guid) || !date.is_string() || json::text(date) < scope_.fromDate ||
        json::text(date) > scope_.toDate)
      throw FormatError(QStringLiteral("Voucher scope changed."));
    seen.insert(guid);
    QString sides[2];
    // Filled in the order of the loop, so the debit text is at 0 and the credit text at 1, as the
    // row built below expects.
    int k = 0;
    for (const char* side : {"debit", "credit"}) {
      const Json& v = cashBankPart(r, side);
      // A number is turned into its text form first, so amounts sent as numbers and as text go the
      // same way through the decimal check and the formatting.
      const Json text = v.is_number() ? Json(json::toStd(json::textForm(v))) : v;
      CashBankLedgerApi::decimal(text);
      sides[k++] = exact(text);
    }
    if (const Json* balance = json::find(r, "running_balance")) CashBankLedgerApi::validateBalance(*balance);
    // The running balance is optional: a row without one gets an empty text and is still accepted.
    const Json* shown = json::present(r, "running_balance");
    const Json& details = cashBankPart(r, "voucher_details");
    accepted.push_back({guid, OnbFmt::fullDate(json::text(date)),
                        json::textAt(details, "voucher_type") + QStringLiteral(" · ") + json::textAt(details, "voucher_number"),
                        sides[0], sides[1], shown ? balanceText(*shown) : QString()});
  }
  heldGuids_.unite(seen);
  return accepted;
}

// Asks the reader for a clue and opens the dialog only when it suggests a CC account; the answer
// goes to saveAccountType. gen is the request the question belongs to, checked again after both
// waits.
QCoro::Task<void> CashBankLedgerScreenState::askAccountType(quint64 gen) {
  QPointer<CashBankLedgerScreenState> self(this);
  auto* me = this;
  const auto api = api_;
  Json clue;
  try {
    auto asking = api->bankAccountTypeClue(scope_);
    clue = co_await std::move(asking);
  } catch (const std::exception&) {
    co_return;  // no clue, no question
  }
  // While the clue was being read the user may have chosen a type from the menu, so a save under
  // way or a saved type ends the question too.
  if (!self || !me->current(gen) || me->saving_ || me->savedType_) co_return;
  DialogHost* host = me->dialogs();
  // The type is tested before the value because get<bool> throws on JSON that is not a boolean. An
  // open account dialog or another page on top also stops the question.
  if (!cashBankPart(clue, "suggest_cc").is_boolean() || !cashBankPart(clue, "suggest_cc").get<bool>() || me->accountDialog_ || !host ||
      !me->services_->topmost(me))
    co_return;
  const QString name = me->ledgerName();
  ModalRequest request;
  request.view = QUrl(QStringLiteral("qrc:/Velmora/Final/LedgerSnapshot/AccountTypeDialog.qml"));
  request.properties = {
      {QStringLiteral("title"), QStringLiteral("Is this a CC / OD account?")},
      {QStringLiteral("ledgerName"), name},
      {QStringLiteral("periodText"), me->periodText()},
      {QStringLiteral("message"), QStringLiteral("This account had a credit balance throughout the selected period.")},
      {QStringLiteral("note"), QStringLiteral("Remembered on this device. Change later in Account type.")}};
  // Remembers the dialog opened by this call. It is shared because the prepare callback fills it
  // while this coroutine reads it after the wait.
  auto dialogSlot = std::make_shared<QPointer<QObject>>();
  request.prepare = [self, dialogSlot](QObject* dialog) {
    *dialogSlot = dialog;
    if (self) self->accountDialog_ = dialog;
  };
  auto opening = host->open(std::move(request));
  const std::optional<QVariant> answer = co_await std::move(opening);
  // Cleared only when the page still points to this call's own dialog, so a later one is not
  // forgotten by mistake.
  if (self && *dialogSlot && self->accountDialog_ == *dialogSlot) self->accountDialog_.clear();
  // A dialog closed without a yes or no saves nothing. savedType_ then stays empty, so a later
  // read may ask again.
  if (!self || !me->current(gen) || !answer || answer->typeId() != QMetaType::Bool) co_return;
  co_await me->saveAccountType(answer->toBool() ? QStringLiteral("cc") : QStringLiteral("bank"));
}

// Writes the choice under the key found by fetch and loads the ledger again with it. No value is a
// choice as well: it is what the menu's "Use Tally grouping" writes.
QCoro::Task<void> CashBankLedgerScreenState::saveAccountType(std::optional<QString> value) {
  if (saving_) co_return;
  QPointer<CashBankLedgerScreenState> self(this);
  auto* me = this;
  const quint64 gen = currentRequest();
  const std::optional<QString> key = key_;
  const auto store = services_->store();
  const CustomerSnapshotScope scope = scope_;
  // Raised before the first wait, so a second call during the save returns at the top.
  saving_ = true;
  accountMessage_.clear();
  Q_EMIT accountChanged();
  bool failed = false;
  try {
    auto working = store->identity(scope);
    const std::optional<QString> now = co_await std::move(working);
    // The identity is worked out anew and must equal the key found when the ledger was read; if it
    // changed in between, the choice would be stored under a key the page was not read with.
    if (!key || !now || *now != *key) throw RefusalError(QStringLiteral("Sign in again to save your account type."));
    auto writing = store->write(*key, value);
    co_await std::move(writing);
    if (self && me->current(gen)) {
      me->savedType_ = value;
      co_await me->load(false);
    }
  } catch (const std::exception&) {
    failed = true;
  }
  if (!self) co_return;
  if (failed && me->current(gen)) me->accountMessage_ = QStringLiteral("Account type was not saved. Please try again.");
  // Lowered even when the request no longer stands, because otherwise later saves would all return
  // at once.
  me->saving_ = false;
  Q_EMIT me->accountChanged();
}

// The index follows the lines of accountMenu: 0 is its heading and does nothing, 1 is bank, 2 is
// CC / OD, and 3 takes the saved type away.
void CashBankLedgerScreenState::accountMenuPicked(int index) {
  if (!accountMenuEnabled()) return;
  if (index == 1) launchAndLog(saveAccountType(QStringLiteral("bank")), kCashBankLog);
  if (index == 2) launchAndLog(saveAccountType(QStringLiteral("cc")), kCashBankLog);
  if (index == 3) launchAndLog(saveAccountType(std::nullopt), kCashBankLog);
}

void CashBankLedgerScreenState::openVoucherTapped(const QString& voucherGuid) {
  launchAndLog(openVoucher(voucherGuid), kCashBankLog);
}

QCoro::Task<void> CashBankLedgerScreenState::openVoucher(QString voucherGuid) {
  if (openingVoucher_ || loading() || more_->loading() || status() == Status::Failed || !reply_) co_return;
  // A bank_cc part in the snapshot brings its own fingerprint and its own voucher check; otherwise
  // those of the entries are used. The fingerprint and the check must come from the same side.
  const bool ccCase = !fullLedger_ && cashBankPart(*reply_, "bank_cc").is_object();
  const QString fingerprint = ccCase ? json::textAt(cashBankPart(*reply_, "bank_cc"), "data_fingerprint")
                                     : json::textAt(cashBankPart(*reply_, "entries"), "data_fingerprint");
  if (fingerprint.isEmpty()) co_return;
  openingVoucher_ = true;
  Q_EMIT flowChanged();
  QPointer<CashBankLedgerScreenState> self(this);
  auto* me = this;
  const quint64 gen = currentRequest();
  const auto api = api_;
  const CustomerSnapshotScope scope = scope_;
  const Json& type = cashBankPart(*reply_, "bank_account_type");
  // Copied before the first wait, because type refers into reply_, which a reload may replace
  // meanwhile.
  const std::optional<QString> accountType = type.is_string() ? std::optional(json::text(type)) : std::nullopt;
  const CashBankLedgerServicesPtr services = services_;
  try {
    auto checking = ccCase ? api->verifyBankCcVoucher(scope, voucherGuid, fingerprint, accountType)
                           : api->verifyVoucher(scope, voucherGuid, fingerprint);
    co_await std::move(checking);
    if (self && me->current(gen)) {
      auto opening = services->openVoucher(self.data(), {scope.companyGuid, me->companyName_, voucherGuid},
                                           cashBankDrillOptions(api, [self] { return self && self->isShown(); }));
      co_await std::move(opening);
    }
  } catch (const std::exception&) {
    if (self && me->current(gen)) me->showSnack(QStringLiteral("This voucher could not be opened. Refresh the ledger and try again."));
  }
  // A flow whose request no longer stands leaves the flag alone: load and loadMore have lowered it
  // already, and it may have been raised again for another voucher.
  if (self && me->current(gen)) {
    me->openingVoucher_ = false;
    Q_EMIT me->flowChanged();
  }
}

void CashBankLedgerScreenState::showSnack(const QString& text) {
  snack_ = text;
  // The number tells a timer whether its text is still the one shown. With a first text at 0 s and
  // a second at 3 s, the first timer wakes at 4 s, finds a higher number and leaves the second
  // text in place until 7 s.
  const int number = ++snackNumber_;
  Q_EMIT flowChanged();
  QPointer<CashBankLedgerScreenState> self(this);
  launchAndLog([](QPointer<CashBankLedgerScreenState> s, int n) -> QCoro::Task<void> {
    co_await Clock::instance().sleep(std::chrono::seconds(4));
    if (!s || s->snackNumber_ != n) co_return;
    s->snack_.clear();
    Q_EMIT s->flowChanged();
  }(self, number), kCashBankLog);
}

void CashBankLedgerScreenState::openFullLedger() {
  // The name from the reply goes first; the one given at opening serves until a reply brings a
  // name. The scope handed on is scope_, so a period picked here carries over to the full ledger.
  const QString name = reply_ ? json::textAt(cashBankPart(*reply_, "identity"), "ledger_name") : QString();
  services_->open(ScreenIds::cashBankLedgerSnapshot,
                  ledger_figures::fullLedgerProperties(scope_, companyName_, name.isEmpty() ? ledgerName_ : name,
                                                       QVariant::fromValue(api_)));
}

void CashBankLedgerScreenState::openGroups(const QString& side) {
  // An unknown side returns before anything is built, as the label further down would take
  // whatever is not receipts for payments.
  if (side != QStringLiteral("receipts") && side != QStringLiteral("payments")) return;
  // A new holder for each drill: two drills opened one after the other must not check their
  // vouchers against each other's reading.
  auto fingerprint = std::make_shared<std::optional<QString>>();
  const auto api = api_;
  const CustomerSnapshotScope scope = scope_;
  QPointer<CashBankLedgerScreenState> self(this);
  const CashBankLedgerServicesPtr services = services_;
  const QString companyName = companyName_;
  LedgerPartyMonthInputs in;
  in.companyName = companyName_;
  in.ledgerName = ledgerName();
  in.fromDate = scope.fromDate;
  in.toDate = scope.toDate;
  in.movementLabel = side == QStringLiteral("receipts") ? QStringLiteral("Receipts") : QStringLiteral("Payments");
  in.source = std::make_shared<const CashBankMovementDrill>(api, scope, side, companyName, fingerprint, self, services);
  // Captures the services and not the page, so a deeper level of the drill can still be opened
  // after this page is gone.
  in.push = [services = services_](std::shared_ptr<const LedgerPartyMonthInputs> next) {
    services->open(ScreenIds::ledgerPartyMonthDrill, {{QStringLiteral("inputs"), QVariant::fromValue(std::move(next))}});
  };
  services_->open(ScreenIds::ledgerPartyMonthDrill,
                 {{QStringLiteral("inputs"), QVariant::fromValue(std::make_shared<const LedgerPartyMonthInputs>(std::move(in)))}});
}

// What the page shows.

QString CashBankLedgerScreenState::title() const {
  // Before a reply arrives the title reads "Bank ledger", also for a cash ledger, because the kind
  // is known only from the reply.
  if (fullLedger_) return QStringLiteral("Ledger");
  return reply_ && json::textIs(cashBankPart(*reply_, "identity"), "kind", QStringLiteral("cash")) ? QStringLiteral("Cash ledger")
                                                                                        : QStringLiteral("Bank ledger");
}

QString CashBankLedgerScreenState::ledgerName() const {
  const QString name = reply_ ? json::textAt(cashBankPart(*reply_, "identity"), "ledger_name") : QString();
  return name.isEmpty() ? ledgerName_ : name;
}

QString CashBankLedgerScreenState::rootGroup() const {
  return reply_ ? json::textAt(cashBankPart(*reply_, "identity"), "root_group") : QString();
}

QString CashBankLedgerScreenState::periodText() const {
  return OnbFmt::date(scope_.fromDate) + QStringLiteral(" – ") + OnbFmt::date(scope_.toDate);
}

// Stricter than the handover in rebuild: the bank_cc part must also have content, and the page
// must have finished loading.
bool CashBankLedgerScreenState::showsCcView() const {
  return !fullLedger_ && reply_ && status() == Status::Loaded && cashBankPart(*reply_, "bank_cc").is_object() &&
         !cashBankPart(*reply_, "bank_cc").empty();
}

QString CashBankLedgerScreenState::closingCompact() const {
  return reply_ ? compact(cashBankPart(cashBankPart(cashBankPart(*reply_, "balances"), "closing"), "signed_cash_amount")) : QString();
}
QString CashBankLedgerScreenState::closingExact() const {
  return reply_ ? exact(cashBankPart(cashBankPart(cashBankPart(*reply_, "balances"), "closing"), "signed_cash_amount")) : QString();
}
QString CashBankLedgerScreenState::negativeCaption() const {
  return reply_ ? json::textAt(cashBankPart(*reply_, "presentation"), "negative_caption") : QString();
}
QString CashBankLedgerScreenState::asOnText() const { return QStringLiteral("As on ") + OnbFmt::date(scope_.toDate); }

QString CashBankLedgerScreenState::unavailableText() const {
  const QString reason = reply_ ? json::textAt(*reply_, "reason") : QString();
  if (!reason.isEmpty()) return reason;
  return fullLedger_ ? QStringLiteral("Ledger figures are unavailable for this period.") : QStringLiteral("Ledger figures unavailable.");
}

QString CashBankLedgerScreenState::failedText() const {
  return fullLedger_ ? QStringLiteral("This ledger could not be read. Please try again.")
                     : QStringLiteral("This ledger could not be read. Retry");
}

QStringList CashBankLedgerScreenState::aboutLines() const {
  QStringList out;
  if (reply_)
    for (const char* key : {"opening", "closing", "period_debit", "period_credit"})
      if (cashBankPart(cashBankPart(*reply_, "field_info"), key).is_string()) out << json::textAt(cashBankPart(*reply_, "field_info"), key);
  // Added with or without a reply, so the list is not empty even before the first figures arrive.
  out << QStringLiteral(
      "A minus sign shows a negative book balance. Bars compare the magnitude of each amount on the same scale. Cr "
      "beside a compact amount means crore.");
  return out;
}

QString CashBankLedgerScreenState::openingText() const {
  return reply_ ? balanceText(cashBankPart(cashBankPart(*reply_, "ledger"), "opening")) : QString();
}
QString CashBankLedgerScreenState::openingInfo() const {
  return reply_ ? json::textAt(cashBankPart(*reply_, "field_info"), "opening") : QString();
}
QString CashBankLedgerScreenState::closingInfo() const {
  return reply_ ? json::textAt(cashBankPart(*reply_, "field_info"), "closing") : QString();
}
QString CashBankLedgerScreenState::balanceInfo() const {
  return reply_ ? json::textAt(cashBankPart(*reply_, "field_info"), "running_balance") : QString();
}
QString CashBankLedgerScreenState::debitInfo() const {
  return reply_ ? json::textAt(cashBankPart(cashBankPart(*reply_, "entries"), "explanations"), "rows.debit") : QString();
}
QString CashBankLedgerScreenState::creditInfo() const {
  return reply_ ? json::textAt(cashBankPart(cashBankPart(*reply_, "entries"), "explanations"), "rows.credit") : QString();
}

void CashBankLedgerScreenState::explain(const QString& label, const QString& explanation) {
  DialogHost* host = dialogs();
  // A figure without an explanation opens no dialog, so callers may pass the info texts on as they
  // are, empty or not.
  if (!host || explanation.isEmpty()) return;
  ModalRequest request;
  request.view = QUrl(QStringLiteral("qrc:/Velmora/Final/LedgerSnapshot/FigureInfoDialog.qml"));
  request.properties = {{QStringLiteral("title"), label}, {QStringLiteral("explanation"), explanation}};
  launchAndLog([](DialogHost* h, ModalRequest r) -> QCoro::Task<void> {
    auto opening = h->open(std::move(r));
    co_await std::move(opening);
  }(host, std::move(request)), kCashBankLog);
}

QString CashBankLedgerScreenState::closingLine() const {
  return QStringLiteral("Closing balance · ") + OnbFmt::fullDate(scope_.toDate);
}
QString CashBankLedgerScreenState::closingText() const {
  return reply_ ? balanceText(cashBankPart(cashBankPart(*reply_, "ledger"), "closing")) : QString();
}

bool CashBankLedgerScreenState::canLoadMore() const {
  // acceptSectionReply makes the latest page the held reply, so this asks whether that page has a
  // continuation; the last page has none, and the offer ends.
  return fullLedger_ && reply_ && !more_->loading() && cashBankPart(cashBankPart(*reply_, "entries"), "continuation").is_object();
}

bool CashBankLedgerScreenState::hasAccountMenu() const {
  return !fullLedger_ && reply_ && json::textIs(cashBankPart(*reply_, "identity"), "root_group", QStringLiteral("Bank Accounts"));
}

QStringList CashBankLedgerScreenState::accountMenu() const {
  const bool bank = savedType_ == QStringLiteral("bank"), cc = savedType_ == QStringLiteral("cc");
  // accountMenuPicked goes by position, so a change in the order here needs the same change there.
  // With no saved type neither line is ticked.
  return {QStringLiteral("Account type · Saved on this device"),
          bank ? QStringLiteral("✓ Bank account") : QStringLiteral("Bank account"),
          cc ? QStringLiteral("✓ CC / OD account") : QStringLiteral("CC / OD account"), QStringLiteral("Use Tally grouping")};
}

void CashBankLedgerScreenState::rebuild() {
  std::vector<CashStoryRow> story;
  // For the full ledger, a missing reply or an unavailable one the story stays empty, and setRows
  // below then removes the rows of an earlier reply.
  if (reply_ && json::textIs(*reply_, "state", QStringLiteral("available")) && !fullLedger_) {
    const Json& balances = cashBankPart(*reply_, "balances");
    const Json& bars = cashBankPart(cashBankPart(*reply_, "presentation"), "bar_fractions");
    // Builds one story line. A key makes the line tappable, so the opening and closing balances,
    // which pass none, cannot be tapped. A bar fraction that is not a number counts as 0.0.
    const auto row = [&](QString key, QString label, const Json& amount, const char* bar, QString note, bool subtraction) {
      const double f = cashBankPart(bars, bar).is_number() ? cashBankPart(bars, bar).get<double>() : 0.0;
      // The sign before the exact amount comes from the label or the subtraction flag: receipts
      // get a plus, payments a minus, and the two balances nothing.
      const QString prefix = label.startsWith(u'+') ? QStringLiteral("+ ") : subtraction ? QStringLiteral("− ") : QString();
      // A line counts as an expense when it is subtracted or when its amount starts with a minus,
      // so a closing balance of -250 is marked although nothing is taken away in that line.
      story.push_back({key, label, compact(amount), prefix + exact(amount), note, f, subtraction,
                       subtraction || json::text(amount).startsWith(u'-'), !key.isEmpty()});
    };
    row({}, QStringLiteral("Opening balance"), cashBankPart(cashBankPart(balances, "opening"), "signed_cash_amount"), "opening",
        QStringLiteral("On ") + OnbFmt::date(scope_.fromDate), false);
    row(QStringLiteral("cash-receipts"), QStringLiteral("+ Receipts"), cashBankPart(balances, "period_debit"), "receipts", {}, false);
    row(QStringLiteral("cash-payments"), QStringLiteral("− Payments"), cashBankPart(balances, "period_credit"), "payments", {}, true);
    row({}, QStringLiteral("= Closing balance"), cashBankPart(cashBankPart(balances, "closing"), "signed_cash_amount"), "closing", {}, false);
  }
  story_->setRows(std::move(story));
  // The shared pointer itself is passed, so a rebuild over the same reply keeps the pages the
  // CC/OD view has loaded. A reply without a bank_cc part is not handed over: the view keeps its
  // older one, and showsCcView answers false.
  if (reply_ && cashBankPart(*reply_, "bank_cc").is_object() && !fullLedger_) cc_->setReply(reply_);
  Q_EMIT figuresChanged();
  Q_EMIT accountChanged();
}

void LedgerSnapshotState::end() {
  cancel();
  setShown(false);
}
