/*
 * Runs the ledger statement dialog and the ledger picker above it. showUniversalLedgerDrilldown
 * hands the services, the date api and the first request to the dialog's state, which keeps a
 * history of requests; start, pushEntry, replaceEntry, goBack and goForward all end in moved(),
 * which reloads. A load leaves its statement in read_, and acceptReply passes it on to both the
 * desktop view and the phone sheet. Actions that wait are coroutines, so after a wait they check
 * that the state still exists and is open before they touch it. counter_ marks period actions, so
 * a late year answer can be recognised.
 */
#include "widgets/universal_drilldown/universal_drilldown.h"

#include "core/async.h"
#include "core/clock.h"
#include "core/errors.h"
#include "core/log.h"
#include "kits/qb/final_question_api.h"
#include "kits/final_shared/final_date_selector_open.h"
#include "kits/base/dialog_host.h"
#include "kits/base/modal_await.h"
#include "kits/base/navigator.h"
#include "services/api/user_messages.h"
#include "widgets/universal_drilldown/voucher/voucher_drilldown_entry.h"

#include <QQuickItem>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

const QUrl kDialogView(u"qrc:/Velmora/Drilldown/UniversalLedgerDrilldown.qml"_s);
const QUrl kPickerView(u"qrc:/Velmora/Drilldown/LedgerEntityPicker.qml"_s);

// A static, because current() returns a reference and needs something lasting to refer to when
// there is no entry.
const UniversalLedgerRequest& noRequest() {
  static const UniversalLedgerRequest r;
  return r;
}

// Looks for a place to open in order: the context's own dialog host, the context as an item, the
// page holding it, then the current page. A context that is already gone falls through to the
// current page. With no owner at all the answer is nullopt, the same as a dialog closed without a
// choice.
QCoro::Task<std::optional<QVariant>> openOver(QPointer<QObject> context, ModalRequest request) {
  auto* state = qobject_cast<ScreenState*>(context.data());
  if (DialogHost* host = state ? state->dialogs() : nullptr) {
    auto job = host->open(std::move(request));
    co_return co_await std::move(job);
  }
  QQuickItem* owner = qobject_cast<QQuickItem*>(context.data());
  if (!owner && context) owner = qobject_cast<QQuickItem*>(Navigator::instance().pageHolding(context.data()));
  if (!owner) owner = qobject_cast<QQuickItem*>(Navigator::instance().currentPage());
  if (!owner) co_return std::nullopt;
  auto job = awaitModal(owner, std::move(request));
  co_return co_await std::move(job);
}

}  // namespace

// The callbacks capture a bare this, which holds because desktop_ and sheet_ are members and go
// with the state.
UniversalLedgerDrilldownState::UniversalLedgerDrilldownState(QObject* parent) : ScreenState(parent) {
  desktop_.onBack = [this] { goBack(); };
  desktop_.onForward = [this] { goForward(); };
  desktop_.onChangeEntity = [this] { changeEntity(); };
  desktop_.onChangePeriod = [this] { changePeriod(); };
  desktop_.onOpenVoucher = [this](QString guid) { openVoucher(guid); };
  desktop_.onShare = [this] { shareStatement(); };
  desktop_.onClose = [this] { close(); };
  sheet_.setOnOpenVoucher([this](QString guid) { openVoucher(guid); });
  sheet_.setOnOpenLedgerByName([this](QString name) { openLedgerByName(name); });
  sheet_.setOnChangePeriod([this] { changePeriod(); });
  sheet_.setOnShare([this] { shareStatement(); });
  sheet_.setOnRecent([this] { chooseRecentLedger(); });
  sheet_.setOnThisYear([this] { chooseLedgerYear(u"fy"_s); });
  sheet_.setOnLastYear([this] { chooseLedgerYear(u"lastfy"_s); });
}

UniversalLedgerDrilldownState::~UniversalLedgerDrilldownState() { open_ = false; }

QCoro::Task<std::optional<FinalDateSelection>> LedgerDrilldownServices::choosePeriod(DialogHost* host,
                                                                                  FinalDatePickerInputs inputs) {
  return showFinalDateSelector(host, std::move(inputs));
}

// The dialog asks this only when picksLedger() is true. A subclass that overrides picksLedger()
// alone gets no choice here, and the ledger stays as it was.
QCoro::Task<std::optional<UniversalEntityOption>> LedgerDrilldownServices::pickLedger(QString,
                                                                                    QList<UniversalEntityOption>) {
  co_return std::nullopt;
}

void LedgerDrilldownServices::openVoucher(UniversalVoucherRequest) {}

QCoro::Task<QList<UniversalEntityOption>> LedgerOptionsLoader::load(QString search) {
  return options_.loadLedgerOptions(companyGuid_, std::move(search));
}

// Null brings back the defaults, so services_ can be used without a check. The built service is
// dropped because it holds the old call route and database; service() builds the next one on first
// use.
void UniversalLedgerDrilldownState::setServices(LedgerDrilldownServicesPtr services) {
  services_ = services ? std::move(services) : std::make_shared<LedgerDrilldownServices>();
  service_.reset();
}

UniversalDrilldownService& UniversalLedgerDrilldownState::service() {
  if (!service_) service_ = std::make_unique<UniversalDrilldownService>(services_->call, services_->database);
  return *service_;
}

// The reference points into entries_, so copy what you need before a push or a wait: both can
// change the vector under it.
const UniversalLedgerRequest& UniversalLedgerDrilldownState::current() const {
  return position_ >= 0 && position_ < int(entries_.size()) ? entries_[size_t(position_)] : noRequest();
}

// Drops the earlier history, but nextId_ runs on, so an id noted before this start matches no new
// entry. open_ and setShown come before moved(), since load() does nothing until open() is true.
void UniversalLedgerDrilldownState::start(UniversalLedgerRequest first) {
  entries_ = {std::move(first)};
  entryIds_ = {++nextId_};
  position_ = 0;
  open_ = true;
  setShown(true);
  moved();
}

// Every change of entry passes here. The old statement_ is not cleared, so it stays until the new
// one is accepted.
void UniversalLedgerDrilldownState::moved() {
  desktop_.setNavigation(canGoBack(), canGoForward());
  emit entryChanged();
  load();
}

void UniversalLedgerDrilldownState::load() {
  if (!open()) return;
  launchAndLog(reload(), u"ledger statement load failed: "_s);
}

// The Json returned is always empty: the statement travels in read_ and the failure text in
// readFailure_, where acceptReply and failureText pick them up.
QCoro::Task<Json> UniversalLedgerDrilldownState::fetch() {
  QPointer<UniversalLedgerDrilldownState> self(this);
  // Noted before the wait, so that a drop afterwards names this load and not one started later.
  const quint64 mine = currentRequest();
  readFailure_.clear();
  std::optional<UniversalLedgerStatement> loaded;
  try {
    auto job = service().loadLedgerStatement(current());
    loaded = co_await std::move(job);
  } catch (...) {
    // The text is stored before the rethrow because failureText returns it without looking at the
    // exception.
    if (self) self->readFailure_ = UserMessages::friendly(std::current_exception(), ledger_drilldown::kActivity);
    // Only an open dialog passes the failure on; for one that is closed or gone the exception ends
    // here.
    if (self && self->open_) throw;
  }
  // A dialog closed while it read shows nothing of it; only the newest load shows.
  if (self && !self->open_) {
    self->dropRequest(mine);
    co_return Json();
  }
  if (self) self->read_ = std::move(loaded);
  co_return Json();
}

bool UniversalLedgerDrilldownState::acceptReply(const Json&) {
  if (!read_) throw FormatError(ledger_drilldown::kActivity);
  // Made shared and const, so the desktop view and the sheet can hold the same statement.
  statement_ = std::make_shared<const UniversalLedgerStatement>(std::move(*read_));
  // Moving the value out leaves the optional engaged, so it is reset by hand; otherwise the
  // emptied statement could pass the check above on a later reply.
  read_.reset();
  desktop_.setStatement(statement_);
  refreshSheet();
  return true;
}

// Without a statement only the signal goes out, so recentOnly and periodLabel still reach the view
// before the first load ends.
void UniversalLedgerDrilldownState::refreshSheet() {
  if (statement_) sheet_.setSheet(statement_, recentOnly_, current().movementLedger, periodLabel_);
  emit sheetChanged();
}

// Opening a ledger cuts off the forward entries, as in a browser. With ids 1, 2, 3 and position 0,
// the resize keeps id 1, the new entry gets id 4, and position becomes 1: back leads to 1, and 2
// and 3 are gone.
void UniversalLedgerDrilldownState::pushEntry(UniversalLedgerRequest r) {
  entries_.resize(size_t(position_) + 1);
  entryIds_.resize(size_t(position_) + 1);
  entries_.push_back(std::move(r));
  entryIds_.push_back(++nextId_);
  position_ = int(entries_.size()) - 1;
  moved();
}

// Keeps the length of the history: at position 1 of A, B, C, a new D gives A, D, C, and forward
// still leads to C. The fresh id tells waiting work that the position now holds something else.
void UniversalLedgerDrilldownState::replaceEntry(UniversalLedgerRequest r) {
  if (entries_.empty()) return;
  entries_[size_t(position_)] = std::move(r);
  entryIds_[size_t(position_)] = ++nextId_;
  moved();
}

void UniversalLedgerDrilldownState::goBack() {
  if (!open() || position_ <= 0) return;
  --position_;
  moved();
}

void UniversalLedgerDrilldownState::goForward() {
  if (!open() || position_ + 1 >= int(entries_.size())) return;
  ++position_;
  moved();
}

void UniversalLedgerDrilldownState::retry() {
  if (!open()) return;
  load();
}

void UniversalLedgerDrilldownState::close() {
  if (!open_) return;
  // Set before the signals, so a handler that calls close() again returns at the first line.
  open_ = false;
  // The running load is dropped and the dialog keeps what it showed while it goes.
  dropRequest();
  setShown(false);
  emit closeRequested();
}

void UniversalLedgerDrilldownState::openVoucher(const QString& guid) {
  if (!open()) return;
  // A row without a voucher guid, such as the opening or closing row, gets a four-second notice
  // and opens nothing.
  if (guid.trimmed().isEmpty()) {
    emit notice(ledger_drilldown::kNoVoucher, 4000);
    return;
  }
  UniversalVoucherRequest request{current().companyGuid, current().companyName, guid};
  if (services_->opensVoucher()) {
    services_->openVoucher(std::move(request));
    return;
  }
  // The dialog stays underneath and does not wait for the voucher. The voucher shows as its card, a modal
  // above the dialog: a snapshot page would open on the navigator, hidden under this dialog.
  VoucherDrilldownOptions options;
  options.originalEvidenceOnly = true;
  options.snapshotRpc = services_->call;
  QPointer<UniversalLedgerDrilldownState> self(this);
  // The state, request and options are parameters and not captures: a coroutine copies its
  // parameters into its frame, while captures would die with the temporary lambda at the first
  // wait.
  launchAndLog(
      [](QPointer<UniversalLedgerDrilldownState> self, UniversalVoucherRequest request,
         VoucherDrilldownOptions options) -> QCoro::Task<void> {
        auto job = showUniversalVoucherDrilldown(QPointer<QObject>(self.data()), std::move(request), std::move(options));
        co_await std::move(job);
        if (self) emit self->refocus();
      }(self, std::move(request), std::move(options)),
      u"voucher open failed: "_s);
}

void UniversalLedgerDrilldownState::openLedgerByName(const QString& name) {
  if (!open() || name.trimmed().isEmpty()) return;
  // A copy, since pushEntry changes the vector that current() refers to. Company, period and
  // source label carry over to the new ledger.
  UniversalLedgerRequest r = current();
  r.ledgerName = name;
  // The old guid belongs to the ledger being left; masterParams would send it along with the new
  // name.
  r.ledgerGuid.reset();
  r.movementLedger = false;
  pushEntry(std::move(r));
}

void UniversalLedgerDrilldownState::changeEntity() {
  launchAndLog(changeEntityTask(), u"ledger picker failed: "_s);
}

// Loads the first options before any picker opens, then replaces the current entry with the
// choice. self tells whether the object is alive and me reaches its members, so test self first
// after every wait.
QCoro::Task<void> UniversalLedgerDrilldownState::changeEntityTask() {
  QPointer<ScreenState> self(this);
  auto* me = this;
  if (!open()) co_return;
  const QString company = current().companyGuid;
  QList<UniversalEntityOption> first;
  try {
    auto job = service().loadLedgerOptions(company, QString());
    first = co_await std::move(job);
  } catch (const std::exception& e) {
    // No picker without its first list; the statement stays.
    vlog::print(u"ledger options failed: "_s + QString::fromUtf8(e.what()));
    co_return;
  }
  if (!self || !me->open()) co_return;
  std::optional<UniversalEntityOption> chosen;
  if (me->services_->picksLedger()) {
    // Held locally so the services live until the picker answers, even if the state goes or gets
    // other services meanwhile.
    const LedgerDrilldownServicesPtr services = me->services_;
    auto job = services->pickLedger(company, std::move(first));
    chosen = co_await std::move(job);
  } else {
    ModalRequest request;
    request.view = kPickerView;
    const UniversalDrilldownService options(me->services_->call, me->services_->database);
    // Captures copies only, so the picker's searches depend on neither this state nor its
    // service_.
    request.prepare = [options, company, first](QObject* dialog) {
      auto* picker = dialog->property("pickerState").value<LedgerEntityPickerState*>();
      if (!picker) return;
      picker->setup(std::make_shared<LedgerOptionsLoader>(options, company), first);
    };
    auto job = openOver(QPointer<QObject>(me), std::move(request));
    const std::optional<QVariant> answer = co_await std::move(job);
    // Any answer but a map with a name counts as no choice.
    if (answer && answer->typeId() == QMetaType::QVariantMap) {
      const QVariantMap m = answer->toMap();
      if (!m.value(u"name"_s).toString().isEmpty())
        chosen = UniversalEntityOption{m.value(u"guid"_s).toString(), m.value(u"name"_s).toString(),
                                       m.value(u"parent"_s).toString()};
    }
  }
  // Sent whether or not something was chosen, because the keys must come back after a cancel too.
  if (self) emit me->refocus();
  if (!self || !me->open() || !chosen) co_return;
  // Read after the wait, so the company and period are those of the entry on show now.
  const UniversalLedgerRequest& c = me->current();
  UniversalLedgerRequest r;
  r.companyGuid = c.companyGuid;
  r.companyName = c.companyName;
  r.period = c.period;
  r.sourceLabel = c.sourceLabel;
  // May be empty; masterParams then leaves the guid out and the ledger is found by name.
  r.ledgerGuid = chosen->guid;
  r.ledgerName = chosen->name;
  r.movementLedger = false;
  me->replaceEntry(std::move(r));
}

// Raising counter_ makes a year choice still under way stale. Recent and the year label go too,
// since neither describes a range set directly.
void UniversalLedgerDrilldownState::setPeriod(const UniversalDrilldownPeriod& period) {
  ++counter_;
  recentOnly_ = false;
  periodLabel_.reset();
  UniversalLedgerRequest r = current();
  r.period = period;
  emit sheetChanged();
  replaceEntry(std::move(r));
}

void UniversalLedgerDrilldownState::changePeriod() {
  launchAndLog(changePeriodTask(), u"ledger period choice failed: "_s);
}

QCoro::Task<void> UniversalLedgerDrilldownState::changePeriodTask() {
  QPointer<ScreenState> self(this);
  auto* me = this;
  if (!open()) co_return;
  // Raised as the selector opens, so a pending year choice is dropped even if the user then
  // cancels.
  ++counter_;
  FinalDatePickerInputs inputs;
  inputs.initial = FinalDateSelection{current().period.fromYmd, current().period.toYmd, u"Custom range"_s,
                                      u"custom"_s, QString(), false};
  inputs.api = dateApi_;
  inputs.earliestYmd = ledger_drilldown::kEarliest;
  inputs.latestYmd = ledger_drilldown::kLatest;
  std::optional<FinalDateSelection> chosen;
  {
    const LedgerDrilldownServicesPtr services = services_;
    auto job = services->choosePeriod(dialogs(), std::move(inputs));
    chosen = co_await std::move(job);
  }
  if (self) emit me->refocus();
  if (!self || !me->open() || !chosen) co_return;
  if (chosen->fromYmd == me->current().period.fromYmd && chosen->toYmd == me->current().period.toYmd) {
    // The same range: leave Recent and the year label, nothing reloads.
    me->recentOnly_ = false;
    me->periodLabel_.reset();
    me->refreshSheet();
    co_return;
  }
  me->setPeriod({chosen->fromYmd, chosen->toYmd});
}

void UniversalLedgerDrilldownState::chooseLedgerYear(const QString& key) {
  launchAndLog(chooseLedgerYearTask(key), u"ledger year failed: "_s);
}

// Two marks guard the late answer. counter_ catches newer period actions; the entry id catches
// moves in the history, which leave counter_ alone. If the year was asked for on id 3 and the user
// opens another ledger as id 4, the ids differ and the answer is dropped; after stepping back to
// id 3 in time it still applies.
QCoro::Task<void> UniversalLedgerDrilldownState::chooseLedgerYearTask(QString key) {
  QPointer<ScreenState> self(this);
  auto* me = this;
  if (!open()) co_return;
  const quint64 noted = ++counter_;
  // Real ids start at 1, so 0 stands for no entry.
  const quint64 entry = entryIds_.empty() ? 0 : entryIds_[size_t(position_)];
  FinalDateApi& api = FinalDateApi::orShared(dateApi_);
  std::optional<UniversalDrilldownPeriod> period;
  try {
    auto job = ledgerYearPeriod(api, key);
    period = co_await std::move(job);
  } catch (const std::exception& e) {
    vlog::print(u"ledger year failed: "_s + QString::fromUtf8(e.what()));
    if (self && me->open() && me->counter_ == noted) emit me->notice(ledger_drilldown::kYearFailed, 4000);
    co_return;
  }
  // A newer period action, or another entry, wins over this late year.
  if (!self || !me->open() || me->counter_ != noted || me->entryIds_.empty() ||
      me->entryIds_[size_t(me->position_)] != entry)
    co_return;
  me->setPeriod(*period);
  // Set after setPeriod, which clears the label. Any key other than "fy" reads as last year.
  me->periodLabel_ = key == u"fy"_s ? u"This year"_s : u"Last year"_s;
  me->refreshSheet();
}

// Changes only how the sheet shows the loaded statement: the entry and its period stay and nothing
// is read again.
void UniversalLedgerDrilldownState::chooseRecentLedger() {
  if (!open()) return;
  ++counter_;
  recentOnly_ = true;
  periodLabel_.reset();
  refreshSheet();
}

void UniversalLedgerDrilldownState::shareStatement() {
  // Needs a statement but not an open dialog; before the first load ends there is nothing to
  // share.
  if (!statement_) return;
  QPointer<UniversalLedgerDrilldownState> self(this);
  launchAndLog(ledger_pdf::share(*statement_, services_->pdf,
                                 [self](const QString& text, int ms) {
                                   if (self) emit self->notice(text, ms);
                                 }),
               u"ledger pdf failed: "_s);
}

// The picker.

LedgerEntityPickerState::LedgerEntityPickerState(QObject* parent)
    : QObject(parent),
      options_({{"guid", &UniversalEntityOption::guid},
                {"name", &UniversalEntityOption::name},
                {"group", &UniversalEntityOption::parent}},
               [](const UniversalEntityOption& o) { return o.guid + u'\x1f' + o.name; }) {}

LedgerEntityPickerState::~LedgerEntityPickerState() { closed_ = true; }

// Fills the list without a search, so the picker opens with its first options in place.
void LedgerEntityPickerState::setup(std::shared_ptr<LedgerOptionsLoader> load, QList<UniversalEntityOption> first) {
  load_ = std::move(load);
  options_.setRows(std::vector<UniversalEntityOption>(first.begin(), first.end()));
  loading_ = false;
  emit optionsChanged();
}

void LedgerEntityPickerState::setSearch(const QString& text) {
  // Writing back the same text must not restart the pause or start a second search.
  if (text == search_) return;
  search_ = text;
  emit searchChanged();
  if (closed_) return;
  launchAndLog(pauseThenSearch(++generation_, text), u"ledger search failed: "_s);
}

// Each key starts its own run, and the generation decides which may go on. With keys at 0 and 100
// ms, run 1 wakes at 220, sees generation 2 and ends; run 2 wakes at 320 and searches.
QCoro::Task<void> LedgerEntityPickerState::pauseThenSearch(quint64 generation, QString text) {
  QPointer<LedgerEntityPickerState> self(this);
  auto pause = Clock::instance().sleep(kPause);
  co_await std::move(pause);
  // A newer key restarted the pause; only the last one searches.
  if (!self || self->closed_ || self->generation_ != generation || !self->load_) co_return;
  ++self->started_;
  self->loading_ = true;
  emit self->optionsChanged();
  QList<UniversalEntityOption> found;
  try {
    // Keeps the loader alive through the search, even if the picker goes or setup() replaces it.
    const std::shared_ptr<LedgerOptionsLoader> load = self->load_;
    auto job = load->load(text);
    found = co_await std::move(job);
  } catch (const std::exception& e) {
    // Told as no matches; the user can type again.
    vlog::print(u"ledger search failed: "_s + QString::fromUtf8(e.what()));
    found.clear();
  }
  // Checked again because a key may have come during the search. loading_ is left on for the newer
  // run to clear.
  if (!self || self->closed_ || self->generation_ != generation) co_return;
  self->options_.setRows(std::vector<UniversalEntityOption>(found.begin(), found.end()));
  self->loading_ = false;
  emit self->optionsChanged();
}

QList<UniversalEntityOption> LedgerEntityPickerState::shown() const {
  QList<UniversalEntityOption> out;
  for (const auto& o : options_.rows()) out << o;
  return out;
}

QVariantMap LedgerEntityPickerState::optionAt(int row) const {
  if (row < 0 || row >= options_.rowCount()) return {};
  const UniversalEntityOption& o = options_.rows()[size_t(row)];
  return {{u"guid"_s, o.guid}, {u"name"_s, o.name}, {u"parent"_s, o.parent}};
}

void LedgerEntityPickerState::closePicker() {
  closed_ = true;
  ++generation_;
}

// The door.

QCoro::Task<void> showUniversalLedgerDrilldown(QPointer<QObject> context, UniversalLedgerRequest request,
                                               FinalDateApi* dateApi, LedgerDrilldownServicesPtr services) {
  ModalRequest modal;
  modal.view = kDialogView;
  // The lambda moves its captures out, so it can prepare one dialog only.
  modal.prepare = [request = std::move(request), dateApi, services = std::move(services)](QObject* dialog) mutable {
    auto* state = dialog->property("viewState").value<UniversalLedgerDrilldownState*>();
    if (!state) return;
    state->setServices(std::move(services));
    state->setDateApi(dateApi);
    // Last, because start() begins the load at once and must find the services already set.
    state->start(std::move(request));
  };
  // The dialog's answer is not used. When openOver finds no owner, this completes at once with
  // nothing shown.
  auto job = openOver(std::move(context), std::move(modal));
  co_await std::move(job);
}

// Keys that are absent give empty text or false. A blank guid leaves ledgerGuid unset, and a blank
// ledgerName gives way to label: "  " with label "Cash" becomes "Cash".
UniversalLedgerRequest ledgerRequestFromProperties(const QVariantMap& p) {
  UniversalLedgerRequest r;
  r.companyGuid = p.value(u"companyGuid"_s).toString();
  r.companyName = p.value(u"companyName"_s).toString();
  if (const QString guid = p.value(u"ledgerGuid"_s).toString().trimmed(); !guid.isEmpty()) r.ledgerGuid = guid;
  r.ledgerName = p.value(u"ledgerName"_s).toString();
  if (r.ledgerName.trimmed().isEmpty()) r.ledgerName = p.value(u"label"_s).toString();
  r.period = {p.value(u"fromYmd"_s).toString(), p.value(u"toYmd"_s).toString()};
  r.sourceLabel = p.value(u"sourceLabel"_s).toString();
  r.movementLedger = p.value(u"movementLedger"_s).toBool();
  return r;
}
