/*
 * Builds what the sync page shows from three sources: the company rows, the sync log and a Tally
 * monitor. load() and loadHistory() are coroutines that replace members and then emit changed(),
 * which refills the checks and cloud facts models; refreshHistoryRows() refills the history model.
 * Numbered reads make a history read wait for the company read begun before it. A page can be
 * hidden or destroyed during an await, so the coroutines keep a QPointer to test on resuming.
 * Services have to be set before start(), which takes the monitor's options and the running flag
 * from them.
 */
#include "screens/desktop/sync_process_screen_state.h"

#include "core/async.h"
#include "core/clock.h"
#include "core/errors.h"
#include "core/signal_wait.h"
#include "core/value_notifier.h"
#include "models/demo_catalogue.h"
#include "screens/desktop/sync_process_texts.h"
#include "kits/base/dialog_host.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "services/api/user_messages.h"
#include "services/sync/sync_service.h"
#include "services/tally_setup/tally_step_monitor.h"
#include "utils/secure_storage.h"

#include <QCoro/QCoroSignal>
#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
namespace sp = sync_process;

namespace {

const auto kSyncProcessLog = u"[SYNCPAGE] "_s;

QString text(const Json& row, std::string_view key) { return json::textOf(row, key); }

DesktopPill tintPill(const sp::Tint& t) { return {t.label, t.icon, t.fill, t.ink, true}; }

Company companyOf(const Json& row) {
  Company c;
  c.companyGuid = text(row, "company_guid");
  c.companyName = text(row, "company_name");
  c.startingFrom = text(row, "starting_from");
  c.endingAt = text(row, "ending_at");
  const QString gstin = text(row, "gsttin");
  // An empty gsttin leaves the field as Company made it instead of storing an empty text.
  if (!gstin.isEmpty()) c.gsttin = gstin;
  return c;
}

}  // namespace

SyncProcessScreenState::SyncProcessScreenState(QObject* parent)
    : ScreenState(parent),
      historyRows_(new KeyedListModel<SyncHistoryRow>(
          {{"rowKey", &SyncHistoryRow::key},
           {"started", &SyncHistoryRow::started},
           {"company", &SyncHistoryRow::company},
           {"vouchers", &SyncHistoryRow::vouchers},
           {"duration", &SyncHistoryRow::duration},
           {"statusLabel", &SyncHistoryRow::statusLabel},
           {"statusFill", &SyncHistoryRow::statusFill},
           {"statusInk", &SyncHistoryRow::statusInk}},
          [](const SyncHistoryRow& r) { return r.key; }, this)) {
  intervalChipsModel_ = new KeyedListModel<SyncIntervalChip>(
      {{"minutes", &SyncIntervalChip::minutes},
       {"label", &SyncIntervalChip::label}},
      [](const SyncIntervalChip& r) { return QString::number(r.minutes); }, this);
  // The chips depend on no state of the page, so they are filled once here, unlike the two models
  // below.
  intervalChipsModel_->setRows(intervalChips());

  cloudFactsModel_ = new KeyedListModel<SyncCloudFact>(
      {{"icon", &SyncCloudFact::icon},
       {"label", &SyncCloudFact::label},
       {"value", &SyncCloudFact::value}},
      [](const SyncCloudFact& r) { return r.label; }, this);
  cloudFactsModel_->setRows(cloudFacts());
  // changed() is what keeps this model current: code that alters the history, the selection or
  // anything else cloudFacts() reads has to emit it, or the old rows stay on screen.
  connect(this, &SyncProcessScreenState::changed, this, [this] { cloudFactsModel_->setRows(cloudFacts()); });

  checksModel_ = new KeyedListModel<SyncCheckBox>(
      {{"state", &SyncCheckBox::state},
       {"title", &SyncCheckBox::title},
       {"value", &SyncCheckBox::value},
       {"icon", &SyncCheckBox::icon},
       {"circle", &SyncCheckBox::circle},
       {"fill", &SyncCheckBox::fill}},
      [](const SyncCheckBox& r) { return r.title; }, this);
  // checks() already asks services_ for the running flag here. That works because the member
  // initialiser has made a default services object before this body runs; setServices() can only
  // replace it later.
  checksModel_->setRows(checks());
  connect(this, &SyncProcessScreenState::changed, this, [this] { checksModel_->setRows(checks()); });

  // The text size changes the Started and Company widths although the card's own width stays the
  // same, so it is passed on as historyWidthChanged, which lays the columns out again and updates
  // the QML width properties.
  connect(&FontScaleNotifier::instance(), &FontScaleNotifier::scaleChanged, this,
          &SyncProcessScreenState::historyWidthChanged);
  historyColumns_->setRows(historyColumns());
  connect(this, &SyncProcessScreenState::historyWidthChanged, this, [this] { historyColumns_->setRows(historyColumns()); });
  // History rows store their fill and ink colours, so they must be rebuilt for the new brightness.
  // The pill and the checks work out their tints when read, and changed() is enough for them.
  connect(&AppBrightness::instance(), &AppBrightness::changed, this, [this] {
    refreshHistoryRows();
    emit changed();
  });
}

SyncProcessScreenState::~SyncProcessScreenState() {
  // The listeners are cut before the monitor is disposed, so a signal sent while it closes finds
  // no receiver in an object that is being destroyed.
  for (const auto& c : follows_) disconnect(c);
  if (monitor_) monitor_->dispose();
}

// ---- widths ----

void SyncProcessScreenState::setPageWidth(qreal w) {
  // qFuzzyCompare is relative and hardly ever matches near zero, hence the 1 added to both sides.
  // With pageWidth_ at 0 and w at 1e-14, the plain comparison calls them different, while 1 +
  // 1e-14 against 1 counts as equal and no signal goes out. The other width setters work the same
  // way.
  if (qFuzzyCompare(w + 1, pageWidth_ + 1)) return;
  pageWidth_ = w;
  emit pageWidthChanged();
}
void SyncProcessScreenState::setCompanyCardWidth(qreal w) {
  if (qFuzzyCompare(w + 1, companyCardWidth_ + 1)) return;
  companyCardWidth_ = w;
  emit companyCardWidthChanged();
}
void SyncProcessScreenState::setHistoryWidth(qreal w) {
  if (qFuzzyCompare(w + 1, historyWidth_ + 1)) return;
  historyWidth_ = w;
  emit historyWidthChanged();
}
void SyncProcessScreenState::setConnectionWidth(qreal w) {
  if (qFuzzyCompare(w + 1, connectionWidth_ + 1)) return;
  connectionWidth_ = w;
  emit connectionWidthChanged();
}
bool SyncProcessScreenState::twoColumns() const { return sp::atLeast(pageWidth_, sp::kTwoColumnsFrom); }
bool SyncProcessScreenState::pickerBesideButtons() const {
  return sp::atLeast(companyCardWidth_, sp::kPickerBesideButtonsFrom);
}
bool SyncProcessScreenState::historyWide() const { return sp::atLeast(historyWidth_, sp::kFiveHistoryColumnsFrom); }
int SyncProcessScreenState::boxesPerLine() const { return sp::boxesPerLine(connectionWidth_); }

// The rows' cells read this same width through the property, which keeps them in line with the
// column headings.
qreal SyncProcessScreenState::historyStartedWidth() const {
  return sp::startedColumnWidth(FontScaleNotifier::instance().scale());
}

std::vector<DTableColumn> SyncProcessScreenState::historyColumns() const {
  const int left = Qt::AlignLeft;
  const int right = Qt::AlignRight;
  auto col = [](const QString& label, double width, int align) { return DTableColumn{label, label, width, align}; };
  // "Yesterday, 12:30 PM" must show whole at every text size: the Started column grows with the text and
  // the company column, whose names end in an ellipsis anyway, gives up what it took.
  const double started = historyStartedWidth();
  // In the wide layout the first four widths add up to 720 at every text size. A Started width of
  // 150 leaves Company 300; at 190 Company drops to 260, and 190 + 260 + 120 + 150 is again 720.
  // Status, given -1, has no fixed width. The narrow layout drops Vouchers and Duration and gives
  // the -1 to Company.
  if (historyWide())
    return DTableColumn::laidOut({col(u"Started"_s, started, left), col(u"Company"_s, historyCompanyWidth(), left),
                                  col(u"Vouchers"_s, 120, right), col(u"Duration"_s, 150, right),
                                  col(u"Status"_s, -1, right)},
                                 historyWidth_);
  return DTableColumn::laidOut({col(u"Started"_s, started, left), col(u"Company"_s, -1, left), col(u"Status"_s, 110, right)},
                               historyWidth_);
}

// ---- Tally ----

BoolNotifier* SyncProcessScreenState::runningFlag() const {
  // The address of a reference, so callers use the result without a null test.
  return &services_->syncRunning();
}
Clock& SyncProcessScreenState::clock() const { return services_->clock(); }
bool SyncProcessScreenState::dark() const { return AppBrightness::instance().dark(); }
bool SyncProcessScreenState::syncRunning() const { return runningFlag()->value(); }

DesktopPill SyncProcessScreenState::connectionPill() const {
  // Made from the same rows as checks(), so the pill and the boxes describe one state of the
  // connection.
  const auto rows = sp::tallyConnectionRows(tallyStatus_, syncRunning());
  return tintPill(sp::connectionPill(rows, tallyStatus_.has_value(), syncRunning(), dark()));
}

std::vector<SyncCheckBox> SyncProcessScreenState::checks() const {
  std::vector<SyncCheckBox> out;
  for (const auto& r : sp::tallyConnectionRows(tallyStatus_, syncRunning())) {
    const auto tone = sp::checkTone(r.ok, dark());
    // r.ok has three states, and !r.ok asks whether there is a result at all, not whether it
    // failed. No value gives "unknown", a value of true "ok" and a value of false "failed".
    out.push_back({!r.ok ? u"unknown"_s : (*r.ok ? u"ok"_s : u"failed"_s), r.title, r.value, tone.icon, tone.circle,
                   tone.fill});
  }
  return out;
}

QString SyncProcessScreenState::lastChecked() const {
  // A running sync comes before any stored status, because the monitor is paused meanwhile and the
  // time of its last look would only grow older.
  if (syncRunning()) return QString::fromUtf16(sp::kPausedLine);
  return sp::lastCheckedLabel(tallyStatus_, clock().nowUtc());
}

void SyncProcessScreenState::takeStatus(const TallySetupStatus& status) {
  if (!isShown()) return;
  tallyStatus_ = status;
  emit changed();
}

// Runs on both edges of the flag. When a sync starts, only changed() goes out, which switches the
// pill, the checks and the last-checked line; the restart of the monitor and the new history read
// belong to its end.
void SyncProcessScreenState::onSyncRunningChanged() {
  if (!isShown()) return;
  emit changed();
  if (syncRunning()) return;
  // The checks skipped during the sync run again at once, and the run just ended joins the history and
  // the cloud copy's facts.
  if (monitor_) monitor_->start();
  launchAndLog(loadHistory(), kSyncProcessLog);
}

void SyncProcessScreenState::recheck() {
  // There is no monitor until start() has made one, so an earlier call does nothing.
  if (monitor_) monitor_->start();
}

// ---- companies ----

std::optional<Json> SyncProcessScreenState::syncTarget() const {
  // No selection and a selected sample company both give nullopt, so the picker, the period and
  // the cloud facts treat the two alike.
  if (!selected_) return std::nullopt;
  if (isSampleCompanyGuid(text(*selected_, "company_guid"))) return std::nullopt;
  return selected_;
}

QList<Json> SyncProcessScreenState::selectable() const {
  QList<Json> out;
  for (const auto& r : rows_)
    if (!isSampleCompanyGuid(text(r, "company_guid"))) out << r;
  return out;
}

QString SyncProcessScreenState::targetGuid() const {
  const auto t = syncTarget();
  return t ? text(*t, "company_guid") : QString();
}

QString SyncProcessScreenState::periodPill() const {
  const auto t = syncTarget();
  if (!t || text(*t, "company_guid").isEmpty()) return QString();
  return sp::periodLabel(text(*t, "starting_from"), text(*t, "ending_at"));
}

QString SyncProcessScreenState::pickerTitle() const {
  const auto t = syncTarget();
  return t ? text(*t, "company_name") : u"Choose a company"_s;
}

QString SyncProcessScreenState::pickerMeta() const {
  const auto t = syncTarget();
  // Samples are left out of the count: five rows of which two are samples read "3 available".
  if (!t) return QString::number(selectable().size()) + u" available"_s;
  return sp::companyMeta(text(*t, "starting_from"), text(*t, "ending_at"), text(*t, "gsttin"));
}

QCoro::Task<void> SyncProcessScreenState::load() {
  QPointer<ScreenState> self(this);
  auto* me = this;
  // Numbers the reads in the order they begin. The number is taken before the first suspension, so
  // a loadHistory() called right after load() already sees it in companyReadsStarted_.
  const quint64 number = ++companyReadsStarted_;
  // Read before the first await: the page may be gone, its state with it, when one returns.
  const SyncProcessServicesPtr services = services_;
  try {
    auto rowsJob = services->companyRows();
    QList<Json> rows = co_await std::move(rowsJob);
    auto guidJob = services->selectedGuid();
    const std::optional<QString> stored = co_await std::move(guidJob);
    if (!ScreenState::stillShown(self)) co_return;
    const QString guid = stored.value_or(QString());
    std::optional<Json> selected;
    for (const auto& r : rows)
      if (text(r, "company_guid") == guid) {
        selected = r;
        break;
      }
    // Nothing of the list selected: the card shows the first company that can sync, and what it shows as
    // active is selected everywhere, so the chip, the links and the syncs see it too.
    std::optional<QString> adopt;
    if (!selected)
      for (const auto& r : rows)
        if (!isSampleCompanyGuid(text(r, "company_guid"))) {
          selected = r;
          adopt = text(r, "company_guid");
          break;
        }
    // Reached without a selection only when every row is a sample. The first one is then kept as
    // selected_, but adopt stays empty, so it is not selected everywhere, and syncTarget() still
    // gives nullopt.
    if (!selected && !rows.isEmpty()) selected = rows.front();
    if (adopt) {
      // A failed selection is only logged. The rows and the company chosen for the card are still
      // taken over below.
      std::exception_ptr failed;
      try {
        auto select = me->services_->selectEverywhere(*adopt);
        co_await std::move(select);
      } catch (...) {
        failed = std::current_exception();
      }
      if (!ScreenState::stillShown(self)) co_return;
      if (failed) qDebug().noquote() << kSyncProcessLog + u"the shown company was not selected: "_s + ::errorText(failed);
    }
    // Rows and selection are replaced together after the last await, so no other code runs between
    // the two and finds a new list with an old selection.
    me->rows_ = std::move(rows);
    me->selected_ = std::move(selected);
  } catch (const std::exception& e) {
    qDebug().noquote() << kSyncProcessLog + u"company read failed: "_s + QString::fromUtf8(e.what());
    // While the page is shown, a failed read keeps the previous rows and selection and goes on to
    // the lines below, so that a history read waiting for this number is released too.
    if (!ScreenState::stillShown(self)) co_return;
  }
  // Reads can end out of order, and max keeps the count from going back: if read 2 ends before
  // read 1, it stays at 2. It is set before companiesRead goes out because the waiting
  // loadHistory() tests it again on waking.
  me->companyReadsDone_ = std::max(me->companyReadsDone_, number);
  emit me->changed();
  emit me->companiesRead(number);
}

// ---- history ----

QCoro::Task<void> SyncProcessScreenState::loadHistory() {
  QPointer<ScreenState> self(this);
  auto* me = this;
  // Marks this as the newest request; an older one still under way finds a different number after
  // its await and drops its result.
  const quint64 number = ++historyRequests_;
  // The target must be the one of the company read current when this read began.
  const quint64 awaited = companyReadsStarted_;
  // A loop, because the signal may belong to an earlier read. Waiting for number 2, a wake-up by
  // read 1 finds 1 < 2 and waits again. If the awaited read has already ended, the body is
  // skipped.
  while (companyReadsDone_ < awaited) {
    // Two reads can end before this resumes; QCoro's own awaiter would then resume it twice.
    co_await waitForSignal(me, &SyncProcessScreenState::companiesRead, std::chrono::milliseconds(-1));
    // Has to come before the loop condition, which reads a member again.
    if (!self) co_return;
  }
  // Taken only after the wait, so it reflects the company that read settled on.
  const QString guid = targetGuid();
  auto ownerJob = services_->logOwner();
  const SyncLogOwner owner = co_await std::move(ownerJob);
  // If requests 4 and 5 overlap, 4 resumes, finds historyRequests_ at 5 and leaves, so the later
  // request decides what is shown.
  if (!ScreenState::stillShown(self) || me->historyRequests_ != number) co_return;
  SyncHistory history;
  // Without a user email the log is not asked and the history stays empty. It still counts as
  // loaded below, so the page says that no syncs are recorded instead of staying on the reading
  // line.
  if (owner.userEmail && !owner.userEmail->isEmpty())
    history = me->services_->history(guid.isEmpty() ? std::nullopt : std::optional<QString>(guid), *owner.userEmail);
  me->history_ = std::move(history);
  me->historyLoaded_ = true;
  me->refreshHistoryRows();
  emit me->changed();
}

void SyncProcessScreenState::refreshHistoryRows() {
  QList<SyncHistoryRow> rows;
  // One time for all rows, so that relative texts such as "Yesterday" are measured from the same
  // moment.
  const QDateTime now = clock().nowUtc();
  for (qsizetype i = 0; i < history_.recent.size(); ++i) {
    const auto& e = history_.recent[i];
    const auto pill = sp::statusPill(e, dark());
    // The key is the position in the list, which stays unique even when two runs share company and
    // time. A count of 0 is shown as "0"; the dash stands for a run without a count.
    rows.push_back({QString::number(i), sp::whenText(e.time, now), e.companyName,
                    e.voucherCount ? QString::number(*e.voucherCount) : u"—"_s, sp::durationText(e.durationSeconds),
                    pill.label, pill.fill, pill.ink});
  }
  historyRowList_ = rows;
  historyRows_->setRows(std::vector<SyncHistoryRow>(rows.begin(), rows.end()));
}

QString SyncProcessScreenState::historyNote() const {
  // historyLoaded_ is not reset by later reads, so this line appears only before the first result,
  // and a refresh leaves the old rows in view.
  if (!historyLoaded_) return u"Reading the sync log…"_s;
  if (history_.recent.isEmpty())
    return u"No syncs recorded on this PC yet. Runs appear here as soon as the first one finishes."_s;
  return QString();
}

std::vector<SyncCloudFact> SyncProcessScreenState::cloudFacts() const {
  const QDateTime now = clock().nowUtc();
  const auto& ok = history_.lastOk;
  const auto t = syncTarget();
  auto fact = [](const QString& icon, const QString& label, const QString& value) {
    return SyncCloudFact{icon, label, value};
  };
  // The facts come from local records: the runs from the sync log, the period from the company
  // row. Without a lastOk entry, or with one that has no count, the first value is a dash.
  return {fact(u"report"_s, u"Vouchers last run"_s,
               ok && ok->voucherCount ? QString::number(*ok->voucherCount) : u"—"_s),
          fact(u"timeline"_s, u"Books period"_s,
               t ? sp::booksPeriod(text(*t, "starting_from"), text(*t, "ending_at")) : u"—"_s),
          fact(u"clock"_s, u"Last sync"_s, sp::whenText(ok ? ok->time : std::nullopt, now)),
          fact(u"sync"_s, u"Last full sync"_s,
               sp::whenText(history_.lastFullOk ? history_.lastFullOk->time : std::nullopt, now))};
}

std::vector<SyncIntervalChip> SyncProcessScreenState::intervalChips() const {
  std::vector<SyncIntervalChip> out;
  for (const int m : sp::kIntervalChips) out.push_back({m, sp::intervalChipLabel(m)});
  return out;
}

// ---- start and listeners ----

void SyncProcessScreenState::start() {
  // Done on each call, before the started_ test: a page shown again must pass the isShown() checks
  // once more, while the first reads, the monitor and the connections are made only once.
  setShown(true);
  if (started_) return;
  started_ = true;
  // load() has to come first. A QCoro task runs at once up to its first suspension, so the read is
  // already numbered when loadHistory() notes which one to wait for. The other way round, the
  // history could be read for the previous company. dataChanged() keeps the same order.
  launchAndLog(load(), kSyncProcessLog);
  launchAndLog(loadHistory(), kSyncProcessLog);
  TallyStepMonitorOptions options = services_->monitor();
  // The closure holds a guarded pointer and not this page, so it can still be asked after the flag
  // is destroyed; it then answers nullopt, neither paused nor running.
  QPointer<BoolNotifier> flag(runningFlag());
  options.pauseWhile = [flag]() -> std::optional<bool> {
    if (!flag) return std::nullopt;
    return flag->value();
  };
  monitor_ = std::make_unique<TallyStepMonitor>(std::move(options));
  // The connections are collected in follows_ so that the destructor can cut them before it
  // disposes the monitor.
  follows_ << connect(monitor_.get(), &TallyStepMonitor::statusPublished, this, &SyncProcessScreenState::takeStatus);
  // A look that found nothing new still moves "Checked … ago" on.
  follows_ << connect(monitor_.get(), &TallyStepMonitor::checked, this, [this](const QDateTime& at) {
    // Until a first status has arrived there is no time to move on.
    if (!isShown() || !tallyStatus_) return;
    tallyStatus_->observedAt = at;
    emit changed();
  });
  // Started after both of its signals are connected, so a status published right away is not
  // missed.
  monitor_->start();
  follows_ << connect(runningFlag(), &BoolNotifier::changed, this, &SyncProcessScreenState::onSyncRunningChanged);
  // The company list and the selection can also change outside this page; either change reads the
  // companies and the history again.
  follows_ << connect(&SecureStorage::companiesListVersionNotifier(), &CounterNotifier::changed, this,
                      &SyncProcessScreenState::dataChanged);
  follows_ << connect(&SecureStorage::selectedCompanyGuidNotifier(), &TextNotifier::changed, this,
                      &SyncProcessScreenState::dataChanged);
}

void SyncProcessScreenState::dataChanged() {
  if (!isShown()) return;
  launchAndLog(load(), kSyncProcessLog);
  launchAndLog(loadHistory(), kSyncProcessLog);
}

void SyncProcessScreenState::refreshHistory() { launchAndLog(loadHistory(), kSyncProcessLog); }
void SyncProcessScreenState::openCompanyMenu() { launchAndLog(openCompanyMenuFlow(), kSyncProcessLog); }
void SyncProcessScreenState::deleteCloudData() {
  if (deleting_) return;
  launchAndLog(deleteCloudDataFlow(), kSyncProcessLog);
}
void SyncProcessScreenState::openPendingVouchers() {
  services_->openPendingVouchers();
}

// ---- actions ----

QCoro::Task<void> SyncProcessScreenState::selectCompany(Json row) {
  QPointer<ScreenState> self(this);
  auto* me = this;
  const auto guid = json::string(row, "company_guid");
  // A row without a guid cannot be selected, and the call ends without a message.
  if (!guid) co_return;
  try {
    auto job = services_->selectEverywhere(*guid);
    co_await std::move(job);
    if (!ScreenState::stillShown(self)) co_return;
    // Set only after selectEverywhere() has succeeded, so a failure leaves the card on the
    // previous company. The row was taken by value and therefore outlives the await.
    me->selected_ = row;
    emit me->changed();
  } catch (...) {
    if (!ScreenState::stillShown(self)) co_return;
    me->services_->snack(UserMessages::friendly(std::current_exception(), u"select this company"_s), true);
  }
}

QCoro::Task<void> SyncProcessScreenState::openCompanyMenuFlow() {
  QPointer<ScreenState> self(this);
  auto* me = this;
  const QList<Json> rows = selectable();
  if (rows.isEmpty()) co_return;
  QList<Company> companies;
  for (const auto& r : rows) companies << companyOf(r);
  const auto target = syncTarget();
  auto job = services_->pick(dialogs(), companies, target ? std::optional<Company>(companyOf(*target)) : std::nullopt);
  const std::optional<Company> picked = co_await std::move(job);
  if (!picked || !ScreenState::stillShown(self)) co_return;
  // The list is read again because it may have changed while the picker was open. If the picked
  // company is no longer in it, nothing is selected.
  for (const auto& r : me->selectable())
    if (text(r, "company_guid") == picked->companyGuid) {
      auto select = me->selectCompany(r);
      co_await std::move(select);
      co_return;
    }
}

QCoro::Task<void> SyncProcessScreenState::deleteCloudDataFlow() {
  QPointer<ScreenState> self(this);
  auto* me = this;
  if (!services_->canManageCompanies()) {
    services_->snack(services_->restriction(u"delete company data"_s), true);
    co_return;
  }
  // syncTarget() hides samples, so the fallback to selected_ brings a selected sample back. It
  // then gets its own refusal below and not the request to select a company.
  const std::optional<Json> company = syncTarget() ? syncTarget() : selected_;
  const QString guid = company ? text(*company, "company_guid") : QString();
  const QString name = company ? text(*company, "company_name") : QString();
  if (isSampleCompanyGuid(guid)) {
    services_->snack(u"Sample company data cannot be deleted"_s, true);
    co_return;
  }
  if (guid.isEmpty() || name.isEmpty()) {
    services_->snack(u"Please select a company first"_s, true);
    co_return;
  }
  DialogQuestion q;
  q.title = u"Delete Data from Cloud?"_s;
  q.message = u"This removes the uploaded books for "_s + name +
              u". Your Tally data is untouched, and you can sync again afterwards."_s;
  q.confirmLabel = u"Delete"_s;
  q.cancelLabel = u"Cancel"_s;
  q.icon = u"warning"_s;
  auto ask = dialogs()->ask(q);
  const bool yes = co_await std::move(ask);
  if (!yes || !ScreenState::stillShown(self)) co_return;
  // Set only after the user has agreed, so a cancelled question leaves nothing to reset.
  me->deleting_ = true;
  emit me->changed();
  try {
    auto del = me->services_->deleteCloud(guid);
    co_await std::move(del);
    // The local copy goes only once the cloud's is gone.
    auto purge = me->services_->purgeLocally(guid);
    co_await std::move(purge);
    if (ScreenState::stillShown(self)) {
      me->services_->snack(u"Cloud data deleted for "_s + name, false);
      // The page still holds the rows and history read before the purge, so both are read again.
      me->dataChanged();
    }
  } catch (...) {
    if (ScreenState::stillShown(self))
      me->services_->snack(UserMessages::friendly(std::current_exception(), u"delete cloud data"_s), true);
  }
  // Asks only whether the object still exists, not whether it is shown. A hidden page must have
  // deleting_ cleared too, or deleteCloudData() would go on refusing after its return.
  if (!self) co_return;
  me->deleting_ = false;
  emit me->changed();
}
