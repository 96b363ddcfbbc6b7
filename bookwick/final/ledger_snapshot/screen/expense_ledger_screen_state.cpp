/*
 * Reads one expense ledger's snapshot, turns the reply into bars, month rows and texts, and opens
 * the month, entry and movement pages from it. An accepted reply stays in reply_, and the getters
 * and rebuild() derive what is shown from it. The snapshot counts its reads in loads_, and a flow
 * that waited on a picker or a pushed page gives up if that count has moved. The entries page
 * reads under the snapshot's data_fingerprint. When it closes with true, that answer travels back
 * through the waiting pushes and the snapshot reads again.
 */
#include "final/ledger_snapshot/screen/expense_ledger_screen_state.h"

#include "core/errors.h"
#include "core/reply_check.h"
#include "final/home/home_screen_ids.h"
#include "final/ledger_snapshot/screen/ledger_figures.h"
#include "final/ledger_snapshot/screen/ledger_snapshot_screen_ids.h"
#include "final/stories/ledger_party_month_drill.h"
#include "final/stories/stories_screen_ids.h"
#include "kits/base/navigator.h"
#include "kits/final_shared/final_date_selector_open.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"

#include <QDate>
#include <QLocale>
#include <QSet>
#include <nlohmann/json.hpp>

namespace {

const Json& expenseLedgerPart(const Json& map, const char* key) { return json::member(map, key); }
const QString kExpenseLedgerLog = QStringLiteral("[EXPENSE] ");

QString periodOf(const CustomerSnapshotScope& s) { return OnbFmt::date(s.fromDate) + QStringLiteral(" – ") + OnbFmt::date(s.toDate); }

// Vouchers load through the same api and rpc as the ledger they were opened from; canPresent lets
// the drill ask whether its page still exists.
VoucherDrilldownOptions expenseLedgerDrillOptions(const std::shared_ptr<const ExpenseLedgerApi>& api, std::function<bool()> canPresent) {
  VoucherDrilldownOptions o;
  o.canPresent = std::move(canPresent);
  o.load = voucherDetailsOf(api);
  o.snapshotRpc = api->rpc();
  return o;
}

// The arguments are taken by value because they live in the coroutine's frame: the read keeps its
// own api and scope even if the caller goes away while it waits.
QCoro::Task<Json> sideGroups(std::shared_ptr<const ExpenseLedgerApi> api, CustomerSnapshotScope scope, QString fingerprint,
                             QString side) {
  auto reading = api->movementGroups(scope, fingerprint, side);
  co_return co_await std::move(reading);
}

QCoro::Task<void> sideVoucher(std::shared_ptr<const ExpenseLedgerApi> api, ExpenseLedgerServicesPtr services, QString company,
                              QString companyName, Json row, QPointer<QObject> page) {
  // The lambda holds a QPointer, so it turns false once the page is destroyed and never keeps the
  // page alive.
  auto opening = services->openVoucher(page, {company, companyName, json::textAt(row, "voucher_guid")},
                                      expenseLedgerDrillOptions(api, [page] { return bool(page); }));
  co_await std::move(opening);
}

// A debit or credit side walked down by party and month, its vouchers opened over the page.
class ExpenseSideDrill final : public LedgerPartyMonthSource {
 public:
  // Holds its own copies of the scope, fingerprint and names, so a period picked later on the
  // snapshot does not alter a drill already open. Only the page is held weakly.
  ExpenseSideDrill(std::shared_ptr<const ExpenseLedgerApi> api, CustomerSnapshotScope scope, QString fingerprint, QString side,
                   ExpenseLedgerServicesPtr services, QString companyName, QPointer<QObject> page)
      : api_(std::move(api)), scope_(std::move(scope)), fingerprint_(std::move(fingerprint)), side_(std::move(side)),
        services_(std::move(services)), companyName_(std::move(companyName)), page_(std::move(page)) {}
  QCoro::Task<Json> rows() const override { return sideGroups(api_, scope_, fingerprint_, side_); }
  QCoro::Task<void> openVoucher(Json row) const override {
    return sideVoucher(api_, services_, scope_.companyGuid, companyName_, std::move(row), page_);
  }

 private:
  std::shared_ptr<const ExpenseLedgerApi> api_;
  CustomerSnapshotScope scope_;
  QString fingerprint_, side_;
  ExpenseLedgerServicesPtr services_;
  QString companyName_;
  QPointer<QObject> page_;
};

}  // namespace

// Reads the first four characters as the year and the next two as the month: "202404" gives "April
// 2024". Text that makes no valid date, such as "202413" or an empty string, comes back unchanged.
// The C locale keeps month names in English whatever the system language.
QString expenseMonthLabel(const QString& m) {
  const QDate d(m.left(4).toInt(), m.mid(4, 2).toInt(), 1);
  return d.isValid() ? QLocale::c().toString(d, QStringLiteral("MMMM yyyy")) : m;
}

QCoro::Task<QVariant> ExpenseLedgerServices::push(QString id, QVariantMap properties) {
  auto job = Navigator::instance().push(std::move(id), std::move(properties));
  co_return co_await std::move(job);
}

void ExpenseLedgerServices::open(QString id, QVariantMap properties) { Navigator::instance().open(id, properties); }

void ExpenseLedgerServices::close(QVariant result) { Navigator::instance().pop(result); }

QCoro::Task<void> ExpenseLedgerServices::openVoucher(QPointer<QObject> context, UniversalVoucherRequest request,
                                                     VoucherDrilldownOptions options) {
  auto job = openVoucherThroughDoor(std::move(context), std::move(request), std::move(options));
  co_await std::move(job);
}

// Both models use the month as row key and have this object as parent, which deletes them with it.
// The role names on the left are what the views bind to; barTop and barHeight differ from their
// field names.
ExpenseLedgerScreenState::ExpenseLedgerScreenState(QObject* parent)
    : ScreenState(parent),
      bars_(new KeyedListModel<ExpenseBarRow>(
          {{"month", &ExpenseBarRow::month}, {"label", &ExpenseBarRow::label}, {"spoken", &ExpenseBarRow::accessible},
           {"barTop", &ExpenseBarRow::top}, {"barHeight", &ExpenseBarRow::height}},
          [](const ExpenseBarRow& r) { return r.month; }, this)),
      months_(new KeyedListModel<ExpenseMonthRow>(
          {{"month", &ExpenseMonthRow::month}, {"label", &ExpenseMonthRow::label}, {"exact", &ExpenseMonthRow::exact}},
          [](const ExpenseMonthRow& r) { return r.month; }, this)) {
  setLogPrefix(kExpenseLedgerLog);
}

void ExpenseLedgerScreenState::open(const QVariantMap& p) {
  auto api = p.value(QStringLiteral("ledgerApi")).value<std::shared_ptr<const ExpenseLedgerApi>>();
  // Without a ready api in the properties, one is built from the route they carry. It is a new
  // object on each call, so the pointer comparison in openWith() then sees a different api and
  // reads again.
  if (!api) api = std::make_shared<const ExpenseLedgerApi>(ledger_figures::routeFrom(p));
  openWith({p.value(QStringLiteral("companyGuid")).toString(), p.value(QStringLiteral("ledgerGuid")).toString(),
            ledger_figures::firstText(p, {"fromYmd", "fromDate"}), ledger_figures::firstText(p, {"toYmd", "toDate"})},
           p.value(QStringLiteral("companyName")).toString(), ledger_figures::firstText(p, {"ledgerName", "label"}),
           std::move(api));
}

void ExpenseLedgerScreenState::openWith(CustomerSnapshotScope scope, QString companyName, QString ledgerName,
                                        std::shared_ptr<const ExpenseLedgerApi> api) {
  // Compared with the scope last given, not with scope_, which pickPeriod() may have changed. If
  // the page was given April to March and the user picked June, being handed April to March again
  // leaves June in place.
  if (api_ && scope.sameAs(givenScope_) && api == api_) return;
  // Copied before the next line moves scope away.
  givenScope_ = scope;
  scope_ = std::move(scope);
  companyName_ = std::move(companyName);
  ledgerName_ = std::move(ledgerName);
  api_ = std::move(api);
  setShown(true);
  Q_EMIT inputsChanged();
  // Counted before the read starts, so a flow still waiting on a picker or page can tell that its
  // snapshot has been replaced.
  ++loads_;
  launchAndLog(reload(), kExpenseLedgerLog);
}

QCoro::Task<Json> ExpenseLedgerScreenState::fetch() {
  // The old reply goes first and the rows are rebuilt empty, so one period's figures never stand
  // under another period's dates while the read runs.
  reply_.reset();
  rebuild();
  // A local share keeps this api alive if openWith() replaces api_ during the wait.
  const auto api = api_;
  auto reading = api->load(scope_);
  co_return co_await std::move(reading);
}

bool ExpenseLedgerScreenState::acceptReply(const Json& reply) {
  // Kept whatever its state, because failureText() takes its message from a reply that is not
  // available.
  reply_ = std::make_shared<const Json>(reply);
  rebuild();
  return json::textIs(reply, "state", QStringLiteral("available"));
}

void ExpenseLedgerScreenState::statusSettled() {
  // failureText() also depends on status(), which is settled after acceptReply() has already sent
  // its signals, so its notify signal is sent once more here.
  Q_EMIT figuresChanged();
}

void ExpenseLedgerScreenState::pickPeriod(const QString& fromYmd, const QString& toYmd) {
  // Only scope_ takes the new dates; givenScope_ stays as the page was opened. Picking the dates
  // already shown starts no read.
  const CustomerSnapshotScope next = scope_.withDates(fromYmd, toYmd);
  if (next.sameAs(scope_)) return;
  scope_ = next;
  Q_EMIT inputsChanged();
  ++loads_;
  launchAndLog(reload(), kExpenseLedgerLog);
}

void ExpenseLedgerScreenState::changePeriod() { launchAndLog(changePeriodFlow(), kExpenseLedgerLog); }

QCoro::Task<void> ExpenseLedgerScreenState::changePeriodFlow() {
  QPointer<ExpenseLedgerScreenState> self(this);
  // Remembered before the wait: if the count is 3 when the picker opens and another read makes it
  // 4, the pick belongs to a replaced snapshot and is dropped below.
  const quint64 loads = loads_;
  FinalDatePickerInputs in;
  in.initial.fromYmd = scope_.fromDate;
  in.initial.toYmd = scope_.toDate;
  auto picking = showFinalDateSelector(dialogs(), std::move(in));
  const std::optional<FinalDateSelection> picked = co_await std::move(picking);
  // self is tested before anything is read through it, since the page may have been destroyed
  // while the picker was open. An empty result means that no period was picked.
  if (!picked || !self || !self->isShown() || self->loads_ != loads) co_return;
  self->pickPeriod(picked->fromYmd, picked->toYmd);
}

QString ExpenseLedgerScreenState::periodText() const { return periodOf(scope_); }

QString ExpenseLedgerScreenState::ledgerName() const {
  // The name in the reply wins once there is one; until then, or when it is not a string, the name
  // the page was opened with is used.
  const Json* name = reply_ ? json::present(expenseLedgerPart(*reply_, "identity"), "ledger_name") : nullptr;
  return name && name->is_string() ? json::text(*name) : ledgerName_;
}
QString ExpenseLedgerScreenState::groupName() const {
  return reply_ ? json::textAt(expenseLedgerPart(*reply_, "identity"), "group_name") : QString();
}

namespace {
const Json& summaryOf(const std::shared_ptr<const Json>& r) {
  // Gives the getters an empty object to refer to before a reply arrives, so they need no null
  // check of their own. With a reply, the result points into it and is valid only as long as that
  // reply is.
  static const Json none = Json::object();
  return r ? expenseLedgerPart(*r, "summary") : none;
}
}  // namespace

QString ExpenseLedgerScreenState::netCompact() const { return ledger_figures::compact(expenseLedgerPart(summaryOf(reply_), "net_expense")); }
QString ExpenseLedgerScreenState::netExact() const { return ledger_figures::exact(expenseLedgerPart(summaryOf(reply_), "net_expense")); }
QString ExpenseLedgerScreenState::voucherLine() const {
  return json::textForm(expenseLedgerPart(summaryOf(reply_), "voucher_count")) + QStringLiteral(" vouchers · as booked in this ledger");
}
QString ExpenseLedgerScreenState::debitExact() const { return ledger_figures::exact(expenseLedgerPart(summaryOf(reply_), "expense_debit")); }
QString ExpenseLedgerScreenState::creditExact() const { return ledger_figures::exact(expenseLedgerPart(summaryOf(reply_), "expense_credit")); }
// Comparing the JSON value with true accepts only a real boolean: null, the number 1 or the text
// "true" all count as false.
bool ExpenseLedgerScreenState::hasCredits() const { return expenseLedgerPart(summaryOf(reply_), "has_credits") == true; }
bool ExpenseLedgerScreenState::offsetNote() const { return expenseLedgerPart(summaryOf(reply_), "net_zero_activity") == true; }
QString ExpenseLedgerScreenState::caption() const {
  return hasCredits() ? QStringLiteral("Net credit months appear below zero") : QStringLiteral("Expense booked each month");
}
QString ExpenseLedgerScreenState::failureText() const {
  // The status is asked first, since a failed read may leave no reply to take a message from.
  if (status() == Status::Failed) return QStringLiteral("Could not load this expense ledger.");
  const Json* message = reply_ ? json::present(*reply_, "message") : nullptr;
  return message && message->is_string() ? json::text(*message) : QStringLiteral("Expense details are unavailable.");
}

void ExpenseLedgerScreenState::setChartWidth(double w) {
  // An unchanged width stops here. rebuild() sends chartChanged, which is also this property's
  // notify signal, so without the test a binding that writes the width back could keep going
  // round.
  if (w == chartWidth_) return;
  chartWidth_ = w;
  rebuild();
}

void ExpenseLedgerScreenState::setTextScale(double s) {
  if (s == textScale_) return;
  textScale_ = s;
  rebuild();
}

// Lays out one chart month for each month in the reply, in the same order; rebuild() relies on
// that to match bars to months by index. A fraction that is not a number counts as 0.
ExpenseChartGeometry ExpenseLedgerScreenState::geometry() const {
  std::vector<ExpenseChartMonth> months;
  if (reply_)
    for (const Json& m : expenseLedgerPart(*reply_, "months")) {
      const Json& y = expenseLedgerPart(m, "y_fraction");
      const Json& h = expenseLedgerPart(m, "height_fraction");
      months.push_back({json::textAt(m, "month"), y.is_number() ? y.get<double>() : 0, h.is_number() ? h.get<double>() : 0});
    }
  // The conditional yields a value, not a reference into the reply, and binding it to a const
  // reference keeps it alive to the end of the method. The same holds for c in chart().
  const Json& z = reply_ ? expenseLedgerPart(expenseLedgerPart(*reply_, "chart"), "zero_fraction") : Json();
  // A missing zero fraction falls back to 1. The axis takes its share of the width first, and a
  // page narrower than the axis gives a plot width of 0 rather than a negative one.
  return layoutExpenseChart(months, z.is_number() ? z.get<double>() : 1, std::max(0.0, chartWidth_ - ExpenseChartGeometry::kAxisWidth),
                            textScale_);
}

ExpenseChartFrame ExpenseLedgerScreenState::chart() const {
  const ExpenseChartGeometry g = geometry();
  const Json& c = reply_ ? expenseLedgerPart(*reply_, "chart") : Json();
  // The values fill ExpenseChartFrame by position, so they must follow its member order.
  // Neighbours of the same type, such as zeroLabelY and a height, would swap places without a
  // compile error.
  return {g.height,
          g.plotWidth,
          g.scrolls,
          g.maxLabel,
          ledger_figures::compact(expenseLedgerPart(c, "max")),
          g.zeroLabel,
          g.zeroLabelY,
          g.minLabel,
          ledger_figures::compact(expenseLedgerPart(c, "min")),
          g.zeroLineY};
}

// Makes the bars and the month list in one pass, from the current reply and chart size. With no
// reply, or one that is not available, both lists become empty. The signals follow only after both
// models hold the new rows.
void ExpenseLedgerScreenState::rebuild() {
  const ExpenseChartGeometry g = geometry();
  std::vector<ExpenseBarRow> bars;
  std::vector<ExpenseMonthRow> months;
  size_t i = 0;
  if (reply_ && json::textIs(*reply_, "state", QStringLiteral("available")))
    for (const Json& m : expenseLedgerPart(*reply_, "months")) {
      const QString month = json::textAt(m, "month");
      // A month beyond the laid out bars still gets its line in the month list, only no bar.
      // monthLabels is read under the same test, so the layout has to supply a label for each bar.
      if (i < g.bars.size())
        bars.push_back({month, g.monthLabels[i], expenseMonthLabel(month) + QStringLiteral(": ") + OnbFmt::moneyText(expenseLedgerPart(m, "net_expense"), true),
                        g.bars[i].top, g.bars[i].height});
      months.push_back({month, expenseMonthLabel(month), ledger_figures::exact(expenseLedgerPart(m, "net_expense"))});
      ++i;
    }
  bars_->setRows(std::move(bars));
  months_->setRows(std::move(months));
  Q_EMIT figuresChanged();
  Q_EMIT chartChanged();
}

// Sends the period now shown, not the one first given, together with the snapshot's fingerprint
// and its own api, so the entries are read by the same route and against the same snapshot.
QVariantMap ExpenseLedgerScreenState::entriesProperties(std::optional<QString> month) const {
  QVariantMap p{{QStringLiteral("companyGuid"), scope_.companyGuid},
                {QStringLiteral("ledgerGuid"), scope_.ledgerGuid},
                {QStringLiteral("fromDate"), scope_.fromDate},
                {QStringLiteral("toDate"), scope_.toDate},
                {QStringLiteral("companyName"), companyName_},
                {QStringLiteral("ledgerName"), ledgerName()},
                {QStringLiteral("parentFingerprint"), reply_ ? json::textAt(*reply_, "data_fingerprint") : QString()},
                {QStringLiteral("side"), QStringLiteral("all")},
                {QStringLiteral("ledgerApi"), QVariant::fromValue(api_)}};
  // Left out for the whole period; the entries page reads a missing month as no month filter.
  if (month) p.insert(QStringLiteral("month"), *month);
  return p;
}

void ExpenseLedgerScreenState::openEntries() { launchAndLog(openEntriesFlow(std::nullopt), kExpenseLedgerLog); }
void ExpenseLedgerScreenState::openMonths() { launchAndLog(openMonthsFlow(), kExpenseLedgerLog); }

QCoro::Task<void> ExpenseLedgerScreenState::openEntriesFlow(std::optional<QString> month) {
  // Without a reply there is no fingerprint to hand to the entries page.
  if (!reply_) co_return;
  QPointer<ExpenseLedgerScreenState> self(this);
  const quint64 loads = loads_;
  auto pushing = services_->push(ScreenIds::expenseLedgerEntries, entriesProperties(month));
  const QVariant answer = co_await std::move(pushing);
  // Only the answer true, sent by reloadSnapshot(), asks for a new read; an ordinary close ends
  // here. If loads_ moved meanwhile, a newer read has already replaced the snapshot and a second
  // one is not needed.
  if (!self || !self->isShown() || self->loads_ != loads || answer != QVariant(true)) co_return;
  // This path goes round openWith() and pickPeriod(), so it has to count its own read.
  ++self->loads_;
  co_await self->reload();
}

// Only passes the answer on. The month page closes itself with true, and openMonthsFlow(), still
// waiting on that page, does the reload. Nothing of this object is used after the wait, so it may
// be gone by then.
QCoro::Task<bool> ExpenseLedgerScreenState::openMonthEntries(QString month) {
  auto pushing = services_->push(ScreenIds::expenseLedgerEntries, entriesProperties(month));
  const QVariant answer = co_await std::move(pushing);
  co_return answer == QVariant(true);
}

QCoro::Task<void> ExpenseLedgerScreenState::openMonthsFlow() {
  if (!reply_) co_return;
  QPointer<ExpenseLedgerScreenState> self(this);
  const quint64 loads = loads_;
  // The month page gets this live object rather than a copy of the rows, so it shows the same
  // months model and can call openMonthEntries().
  auto pushing = services_->push(ScreenIds::expenseLedgerMonths, {{QStringLiteral("snapshot"), QVariant::fromValue<QObject*>(this)}});
  const QVariant answer = co_await std::move(pushing);
  if (!self || !self->isShown() || self->loads_ != loads || answer != QVariant(true)) co_return;
  ++self->loads_;
  co_await self->reload();
}

void ExpenseLedgerScreenState::openSide(const QString& side) {
  // Any side other than the two known words is ignored, as is a tap before a reply has arrived.
  if (!reply_ || (side != QStringLiteral("debit") && side != QStringLiteral("credit"))) return;
  const auto api = api_;
  const CustomerSnapshotScope scope = scope_;
  const QString fingerprint = json::textAt(*reply_, "data_fingerprint");
  const ExpenseLedgerServicesPtr services = services_;
  QPointer<QObject> page(this);
  LedgerPartyMonthInputs in;
  in.companyName = companyName_;
  in.ledgerName = ledgerName();
  in.fromDate = scope.fromDate;
  in.toDate = scope.toDate;
  in.movementLabel = side == QStringLiteral("debit") ? QStringLiteral("Debit entries") : QStringLiteral("Credit entries");
  in.source = std::make_shared<const ExpenseSideDrill>(api, scope, fingerprint, side, services, companyName_, page);
  // Captures the services and not this object, so deeper levels of the drill can still open after
  // the snapshot page is gone. Each level opens the same screen with narrower inputs.
  in.push = [services = services_](std::shared_ptr<const LedgerPartyMonthInputs> next) {
    services->open(ScreenIds::ledgerPartyMonthDrill, {{QStringLiteral("inputs"), QVariant::fromValue(std::move(next))}});
  };
  services_->open(ScreenIds::ledgerPartyMonthDrill,
                 {{QStringLiteral("inputs"), QVariant::fromValue(std::make_shared<const LedgerPartyMonthInputs>(std::move(in)))}});
}

// The month list page.

void ExpenseMonthsState::setSnapshot(ExpenseLedgerScreenState* s) {
  if (snapshot_ == s) return;
  // Held as a QPointer, so it becomes null by itself when the snapshot is destroyed; openMonth()
  // tests for that.
  snapshot_ = s;
  Q_EMIT changed();
}

void ExpenseMonthsState::openMonth(const QString& month) {
  if (!snapshot_) return;
  // The lambda captures nothing and takes its values as parameters, because parameters are copied
  // into the coroutine's frame. Captures would belong to the lambda object, which is gone by the
  // time the wait ends.
  launchAndLog([](QPointer<ExpenseMonthsState> self, QPointer<ExpenseLedgerScreenState> snap, QString m) -> QCoro::Task<void> {
    auto opening = snap->openMonthEntries(m);
    const bool reload = co_await std::move(opening);
    // Closing with true answers the push in openMonthsFlow(), which then reloads. shown_ is tested
    // so that a page no longer shown does not close whichever page is on top.
    if (reload && self && self->shown_) Navigator::instance().pop(true);
  }(this, snapshot_, month), kExpenseLedgerLog);
}

// The entries page.

ExpenseLedgerEntriesScreenState::ExpenseLedgerEntriesScreenState(QObject* parent)
    : ScreenState(parent),
      rows_(new KeyedListModel<ExpenseEntryRow>(
          {{"entryKey", &ExpenseEntryRow::key}, {"voucherGuid", &ExpenseEntryRow::voucherGuid},
           {"dateText", &ExpenseEntryRow::dateText}, {"voucherLine", &ExpenseEntryRow::voucherLine},
           {"amountText", &ExpenseEntryRow::amountText}, {"counterLedgerNames", &ExpenseEntryRow::counterLedgerNames},
           {"multiple", &ExpenseEntryRow::multiple}},
          [](const ExpenseEntryRow& r) { return r.key; }, this)) {
  setLogPrefix(kExpenseLedgerLog);
  // Further pages get a section of their own, so a failure there leaves the first page's status
  // and rows alone.
  more_ = addSection(SectionKind::More);
}

void ExpenseLedgerEntriesScreenState::open(const QVariantMap& p) {
  auto api = p.value(QStringLiteral("ledgerApi")).value<std::shared_ptr<const ExpenseLedgerApi>>();
  if (!api) api = std::make_shared<const ExpenseLedgerApi>(ledger_figures::routeFrom(p));
  const QString month = p.value(QStringLiteral("month")).toString();
  const QString side = p.value(QStringLiteral("side")).toString();
  // A key missing from the properties reads as empty text, so a missing side becomes "all" and a
  // missing month becomes no filter.
  openWith({p.value(QStringLiteral("companyGuid")).toString(), p.value(QStringLiteral("ledgerGuid")).toString(),
            ledger_figures::firstText(p, {"fromDate", "fromYmd"}), ledger_figures::firstText(p, {"toDate", "toYmd"})},
           p.value(QStringLiteral("companyName")).toString(), p.value(QStringLiteral("ledgerName")).toString(),
           p.value(QStringLiteral("parentFingerprint")).toString(), side.isEmpty() ? QStringLiteral("all") : side,
           month.isEmpty() ? std::nullopt : std::optional(month), std::move(api));
}

// Unlike the snapshot's openWith(), this has no test for equal inputs: each call reads the first
// page again.
void ExpenseLedgerEntriesScreenState::openWith(CustomerSnapshotScope scope, QString companyName, QString ledgerName,
                                               QString parentFingerprint, QString side, std::optional<QString> month,
                                               std::shared_ptr<const ExpenseLedgerApi> api) {
  scope_ = std::move(scope);
  companyName_ = std::move(companyName);
  ledgerName_ = std::move(ledgerName);
  fingerprint_ = std::move(parentFingerprint);
  side_ = std::move(side);
  month_ = std::move(month);
  api_ = std::move(api);
  setShown(true);
  Q_EMIT inputsChanged();
  launchAndLog(load(), kExpenseLedgerLog);
}

QString ExpenseLedgerEntriesScreenState::periodText() const { return periodOf(scope_); }
QString ExpenseLedgerEntriesScreenState::heading() const {
  return side_ == QStringLiteral("debit") ? QStringLiteral("Debit entries")
         : side_ == QStringLiteral("credit") ? QStringLiteral("Credit entries")
                                             : QStringLiteral("Entries");
}
bool ExpenseLedgerEntriesScreenState::changedBooks() const {
  return reply_ && json::textIs(*reply_, "state", QStringLiteral("changed"));
}
QString ExpenseLedgerEntriesScreenState::failureText() const {
  if (status() == Status::Failed) return QStringLiteral("Could not load this expense ledger.");
  const Json* message = reply_ ? json::present(*reply_, "message") : nullptr;
  return message && message->is_string() ? json::text(*message) : QStringLiteral("Expense details are unavailable.");
}
bool ExpenseLedgerEntriesScreenState::showsMore() const {
  return reply_ && json::textIs(*reply_, "state", QStringLiteral("available")) && expenseLedgerPart(*reply_, "has_more") == true;
}
bool ExpenseLedgerEntriesScreenState::showsFailure() const {
  if (status() == Status::Failed) return true;
  return reply_ && !json::textIs(*reply_, "state", QStringLiteral("available")) && !changedBooks();
}
bool ExpenseLedgerEntriesScreenState::showsNoEntries() const {
  // Looks at the model, not the reply, so it is right only once rebuild() has filled the rows.
  return reply_ && json::textIs(*reply_, "state", QStringLiteral("available")) && rows_->rows().empty();
}
QString ExpenseLedgerEntriesScreenState::moreText() const {
  return more_->loading() ? QStringLiteral("Loading…") : more_->failed() ? QStringLiteral("Retry") : QStringLiteral("Load more entries");
}
QString ExpenseLedgerEntriesScreenState::moreFailedText() const {
  return more_->failed() ? QStringLiteral("Could not load more entries. Please retry.") : QString();
}

void ExpenseLedgerEntriesScreenState::retry() { launchAndLog(load(), kExpenseLedgerLog); }
void ExpenseLedgerEntriesScreenState::loadMoreTapped() { launchAndLog(loadMore(), kExpenseLedgerLog); }
// The true sent here is the answer that openEntriesFlow() and openMonthEntries() wait for.
void ExpenseLedgerEntriesScreenState::reloadSnapshot() { services_->close(true); }

QCoro::Task<void> ExpenseLedgerEntriesScreenState::load() {
  // With no reply showsMore() is false, so loadMore() cannot start while the first page is being
  // read. The rows already in the model stay until rebuild() runs.
  reply_.reset();
  co_await reload();
}

QCoro::Task<Json> ExpenseLedgerEntriesScreenState::fetch() {
  const auto api = api_;
  co_return co_await api->entries(scope_, fingerprint_, month_, side_, 0);
}

bool ExpenseLedgerEntriesScreenState::acceptOwnedReply(Json& reply) {
  // Worked out before the next line moves the reply away. An available reply without rows answers
  // false but is still kept, which lets showsNoEntries() tell it from a failure.
  const bool shows = json::textIs(reply, "state", QStringLiteral("available")) && !expenseLedgerPart(reply, "rows").empty();
  reply_ = std::make_shared<const Json>(std::move(reply));
  return shows;
}

QCoro::Task<void> ExpenseLedgerEntriesScreenState::loadMore() {
  if (more_->loading() || !showsMore()) co_return;
  co_await readSection(more_);
}

QCoro::Task<Json> ExpenseLedgerEntriesScreenState::fetchSection(ScreenSection*) {
  const Json& next = expenseLedgerPart(*reply_, "next_offset");
  // Only a whole number is accepted as an offset; null or a fraction fails the section instead of
  // reading from a wrong place.
  if (!next.is_number_integer()) throw FormatError(QStringLiteral("Expense entries changed."));
  const auto api = api_;
  // next points into reply_, so the number is taken out as the call is made, before a wait during
  // which reply_ could be replaced.
  co_return co_await api->entries(scope_, fingerprint_, month_, side_, next.get<std::int64_t>());
}

// The page is checked against the one shown: while it read, a fresh read of the first page would have dropped it.
bool ExpenseLedgerEntriesScreenState::acceptSectionReply(ScreenSection*, Json& page) {
  // A page that is not available takes over the whole screen: rebuild() empties the rows, and
  // changedBooks() or showsFailure() then answers from the new reply.
  if (!json::textIs(page, "state", QStringLiteral("available"))) {
    reply_ = std::make_shared<const Json>(std::move(page));
    rebuild();
    return true;
  }
  // If the first page counted 240 entries and this one says 241, the list moved between the reads
  // and the offsets no longer fit together. Throwing here changes nothing, so the rows shown stay
  // and a retry asks for the same offset.
  if (!json::equals(expenseLedgerPart(page, "total_count"), expenseLedgerPart(*reply_, "total_count")))
    throw FormatError(QStringLiteral("Expense entries changed."));
  // Repeats are found in the set of the rows shown; only the new page's rows are made and added.
  std::vector<ExpenseEntryRow> fresh = rowsOf(page);
  // All keys are checked before any is inserted. A repeat found halfway would otherwise leave part
  // of this page in shownKeys_, and the retry would take those rows for repeats too.
  for (const ExpenseEntryRow& r : fresh)
    if (shownKeys_.contains(r.key)) throw FormatError(QStringLiteral("Expense entry repeated."));
  for (const ExpenseEntryRow& r : fresh) shownKeys_.insert(r.key);
  // From here reply_ holds only the latest page, which supplies the next has_more and next_offset.
  // The rows are therefore appended: calling rebuild() now would cut the list down to this one
  // page.
  reply_ = std::make_shared<const Json>(std::move(page));
  rows_->appendRows(std::move(fresh));
  return true;
}

std::vector<ExpenseEntryRow> ExpenseLedgerEntriesScreenState::rowsOf(const Json& page) {
  std::vector<ExpenseEntryRow> rows;
  if (!json::textIs(page, "state", QStringLiteral("available"))) return rows;
  const Json& list = expenseLedgerPart(page, "rows");
  rows.reserve(list.size());
  for (const Json& r : list) {
    QStringList names;
    for (const Json& n : expenseLedgerPart(r, "counter_ledger_names")) names << json::text(n);
    ExpenseEntryRow row;
    row.voucherGuid = json::textAt(r, "voucher_guid");
    row.entryId = json::textAt(r, "entry_id");
    // One voucher can have several entries in the ledger, so the guid alone is not unique: voucher
    // "v1" with entry "2" gets the key "v1:2".
    row.key = row.voucherGuid + u':' + row.entryId;
    row.dateText = OnbFmt::date(json::textAt(r, "booking_date"));
    row.voucherLine = json::textAt(r, "voucher_type") + QStringLiteral(" · ") + json::textAt(r, "voucher_number");
    row.amountText = json::textAt(r, "amount_prefix") + OnbFmt::moneyText(expenseLedgerPart(r, "amount"), true);
    // Decided on the full list, before it is cut to two names: A, B and C give multiple as true
    // and show A and B.
    row.multiple = names.size() > 1;
    row.counterLedgerNames = names.mid(0, 2);
    rows.push_back(std::move(row));
  }
  return rows;
}

// Sets the rows and shownKeys_ from the same reply, so the repeat check starts from exactly what
// is on screen.
void ExpenseLedgerEntriesScreenState::rebuild() {
  std::vector<ExpenseEntryRow> rows = reply_ ? rowsOf(*reply_) : std::vector<ExpenseEntryRow>{};
  shownKeys_.clear();
  for (const ExpenseEntryRow& r : rows) shownKeys_.insert(r.key);
  rows_->setRows(std::move(rows));
  Q_EMIT pageChanged();
}

void ExpenseLedgerEntriesScreenState::openVoucherTapped(const QString& voucherGuid) {
  // The drill gets a weak pointer and its own share of the api, so a voucher still loading when
  // the page closes finds canPresent false.
  QPointer<QObject> self(this);
  launchAndLog(services_->openVoucher(self, {scope_.companyGuid, companyName_, voucherGuid},
                                     expenseLedgerDrillOptions(api_, [self] { return bool(self); })),
               kExpenseLedgerLog);
}
