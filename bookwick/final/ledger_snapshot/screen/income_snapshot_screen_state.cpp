/*
 * Drives two income pages: a snapshot of one ledger or group, with a month chart, net amount and
 * member ledgers, and a paged list of a group's entries. On the snapshot, reloadNow() starts a
 * load, fetch() clears the old figures and reads, acceptReply() keeps the reply, and rebuild()
 * derives the chart and both row models from it. The entries page reads its first page through
 * fetch() and later ones through fetchSection(), and takePage() checks a page before appending it.
 * Pages, vouchers, the period picker and the information sheet are opened through services_. A
 * picked period is dropped if another read began while the picker was open.
 */
#include "final/ledger_snapshot/screen/income_snapshot_screen_state.h"

#include "core/errors.h"
#include "core/log.h"
#include "core/reply_check.h"
#include "final/ledger_snapshot/cash_bank_ledger_api.h"
#include "final/ledger_snapshot/screen/ledger_bars_item.h"
#include "final/ledger_snapshot/screen/ledger_figures.h"
#include "final/ledger_snapshot/screen/ledger_snapshot_screen_ids.h"
#include "final/ledger_snapshot/screen/revenue_bars_geometry.h"
#include "kits/base/navigator.h"
#include "kits/final_shared/final_date_selector.h"
#include "kits/final_shared/final_date_selector_open.h"
#include "kits/qb/income_question_api.h"
#include "kits/qb/qb_sheets.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"
#include "kits/voucher_door/voucher_door.h"
#include "widgets/universal_drilldown/drilldown_screen_ids.h"

#include <QScopeGuard>
#include <nlohmann/json.hpp>

namespace {

const QString kIncomeSnapshotLog = QStringLiteral("[INCOME] ");
const Json& incomeSnapshotPart(const Json& map, const char* key) { return json::member(map, key); }
// Drops the alpha byte and pads to six hex digits: 0xFF00AB12 gives "#00ab12".
QString colourText(quint32 argb) { return QStringLiteral("#%1").arg(argb & 0xFFFFFF, 6, 16, QLatin1Char('0')); }

// A reader handed over by the opening page is shared; otherwise one is built from the call found
// in the properties.
std::shared_ptr<const IncomeSnapshotApi> apiFrom(const QVariantMap& p) {
  if (auto api = p.value(QStringLiteral("incomeApi")).value<std::shared_ptr<const IncomeSnapshotApi>>()) return api;
  return std::make_shared<const IncomeSnapshotApi>(ledger_figures::routeFrom(p));
}

std::shared_ptr<FinalDateApi> dateApiFrom(const QVariantMap& p, const std::shared_ptr<const IncomeSnapshotApi>& api) {
  if (auto d = p.value(QStringLiteral("dateApi")).value<std::shared_ptr<FinalDateApi>>()) return d;
  return std::make_shared<FinalDateApi>(api->rpc());
}

// The first key holding a non-null text wins. An empty but non-null text counts as given, so it is
// returned as "" and not as nullopt.
std::optional<QString> optionalText(const QVariantMap& p, std::initializer_list<const char*> keys) {
  for (const char* k : keys) {
    const QVariant v = p.value(QString::fromLatin1(k));
    if (v.isValid() && !v.isNull() && v.canConvert<QString>() && !v.toString().isNull()) return v.toString();
  }
  return std::nullopt;
}

FinalDateSelection selectionOf(const IncomeSnapshotScope& s) {
  FinalDateSelection f;
  f.fromYmd = s.fromDate;
  f.toYmd = s.toDate;
  return f;
}

}  // namespace

QCoro::Task<QVariant> IncomeSnapshotServices::push(QString id, QVariantMap properties) {
  auto job = Navigator::instance().push(std::move(id), std::move(properties));
  co_return co_await std::move(job);
}

QCoro::Task<void> IncomeSnapshotServices::openVoucher(QPointer<QObject> context, UniversalVoucherRequest request,
                                                      VoucherDrilldownOptions options) {
  auto job = openVoucherThroughDoor(std::move(context), std::move(request), std::move(options));
  co_await std::move(job);
}

// The date api is passed as a plain pointer, so ownership stays with the caller. A state that is
// not a ScreenState gives the selector a null dialog host.
QCoro::Task<std::optional<FinalDateSelection>> IncomeSnapshotServices::pickPeriod(QObject* state, FinalDateSelection current,
                                                                                 FinalDateApi* api) {
  FinalDatePickerInputs in;
  in.initial = std::move(current);
  in.api = api;
  auto* screen = qobject_cast<ScreenState*>(state);
  auto picking = showFinalDateSelector(screen ? screen->dialogs() : nullptr, std::move(in));
  co_return co_await std::move(picking);
}

QCoro::Task<void> IncomeSnapshotServices::inform(QObject* state, QString basis, Json explanations, QString period, QString title) {
  auto* screen = qobject_cast<ScreenState*>(state);
  const Json answer = Json::object();
  auto sheet = showQbInformation(screen ? screen->dialogs() : nullptr, basis, answer, explanations, period, title);
  co_await std::move(sheet);
}

// --- the snapshot ----------------------------------------------------------------------------------------

IncomeSnapshotScreenState::IncomeSnapshotScreenState(QObject* parent)
    : ScreenState(parent),
      bars_(new KeyedListModel<IncomeBarRow>(
          {{"key", &IncomeBarRow::key}, {"spoken", &IncomeBarRow::spoken}, {"barColor", &IncomeBarRow::color},
           {"slotX", &IncomeBarRow::x}, {"slotWidth", &IncomeBarRow::width}, {"barX", &IncomeBarRow::barX},
           {"barWidth", &IncomeBarRow::barWidth}, {"barTop", &IncomeBarRow::top}, {"barHeight", &IncomeBarRow::height},
           {"picked", &IncomeBarRow::selected}},
          [](const IncomeBarRow& r) { return r.key; }, this)),
      members_(new KeyedListModel<IncomeMemberRow>(
          {{"guid", &IncomeMemberRow::guid}, {"name", &IncomeMemberRow::name}, {"exact", &IncomeMemberRow::exact}},
          [](const IncomeMemberRow& r) { return r.guid; }, this)) {
  setLogPrefix(kIncomeSnapshotLog);
  // Building once without a reply gives chart_ and plot_ their empty values before anything has
  // been read.
  rebuild();
}

void IncomeSnapshotScreenState::open(const QVariantMap& p) {
  const auto api = apiFrom(p);
  // Several property names are accepted for the same value, and the earlier one wins: fromYmd
  // before fromDate, groupGuid before rootGroupGuid.
  IncomeSnapshotScope scope{p.value(QStringLiteral("companyGuid")).toString(), ledger_figures::firstText(p, {"fromYmd", "fromDate"}),
                            ledger_figures::firstText(p, {"toYmd", "toDate"}), optionalText(p, {"ledgerGuid"}),
                            optionalText(p, {"groupGuid", "rootGroupGuid"})};
  openWith(std::move(scope), p.value(QStringLiteral("companyName")).toString(), ledger_figures::firstText(p, {"ledgerName", "label"}),
           p.value(QStringLiteral("rootGroupName")).toString(), api, dateApiFrom(p, api));
}

// The reader must not be null, since fetch() and openLedgerFlow() call it without a check. All
// inputs are in place before inputsChanged() and the load, so listeners and the read see the same
// scope.
void IncomeSnapshotScreenState::openWith(IncomeSnapshotScope scope, QString companyName, QString ledgerName,
                                         QString rootGroupName, std::shared_ptr<const IncomeSnapshotApi> api,
                                         std::shared_ptr<FinalDateApi> dateApi) {
  scope_ = std::move(scope);
  companyName_ = std::move(companyName);
  ledgerName_ = std::move(ledgerName);
  rootGroupName_ = std::move(rootGroupName);
  api_ = std::move(api);
  dateApi_ = std::move(dateApi);
  setShown(true);
  Q_EMIT inputsChanged();
  reloadNow();
}

// Counting the load lets changePeriodFlow() notice that a read was started while its picker was
// open.
void IncomeSnapshotScreenState::reloadNow() {
  ++loads_;
  launchAndLog(reload(), kIncomeSnapshotLog);
}

QCoro::Task<Json> IncomeSnapshotScreenState::fetch() {
  // Every load starts bare: no reply, no month picked, the members closed.
  reply_.reset();
  selected_.reset();
  membersOpen_ = false;
  rebuild();
  Q_EMIT selectionChanged();
  // The coroutine holds its own share of the reader, so a later openWith() cannot destroy it in
  // the middle of this read.
  const auto api = api_;
  auto reading = api->load(scope_);
  co_return co_await std::move(reading);
}

// The reply is kept even when its status is not "ready": the result is then false, but
// failureText() can still take the reply's own message. rebuild() draws nothing from such a reply.
bool IncomeSnapshotScreenState::acceptReply(const Json& reply) {
  reply_ = std::make_shared<const Json>(reply);
  rebuild();
  return json::textIs(reply, "status", QStringLiteral("ready"));
}

// Derives everything drawn from the reply, the width, the text scale and the picked month, so a
// change to one of these just calls it again. Without a ready reply it yields empty models and an
// empty chart, which is how fetch() clears the page.
void IncomeSnapshotScreenState::rebuild() {
  const Json none = Json::object();
  const Json& r = reply_ && json::textIs(*reply_, "status", QStringLiteral("ready")) ? *reply_ : none;
  std::vector<IncomeBarRow> bars;
  std::vector<IncomeMemberRow> members;
  LedgerBarsFrame chart;
  LedgerBarsPlot plot;
  // Compares addresses, not contents: r refers to none exactly when there is no ready reply, so a
  // ready reply with few fields still takes this branch.
  if (&r != &none) {
    const IncomeBarsGeometry g = layoutIncomeBars(r, chartWidth_, textScale_, selected_);
    plot = LedgerBarsPlot::of(g.bars, g.gridY);
    // The picked bar is found by key: with month 3 picked, the slot keyed "income-bar-3" is
    // marked. The key format must therefore match the one layoutIncomeBars() gives its slots.
    for (const ChartBarSlot& s : g.bars)
      bars.push_back({s.key, s.accessibleName, colourText(s.color), s.x, s.width, s.barX, s.barWidth, s.barTop, s.barHeight,
                      selected_ && s.key == QStringLiteral("income-bar-") + QString::number(*selected_)});
    QStringList labels;
    QVariantList grid, labelY, times;
    for (int i = 0; i < 3; ++i) {
      labels.push_back(g.axisLabels[i]);
      grid.push_back(g.gridY[i]);
      labelY.push_back(g.labelY[i]);
    }
    const int n = int(g.bars.size());
    // A time label names a bar by index and takes that slot's left edge as its x. With no bars
    // there is nothing to index, so x is 0.
    for (const ChartTimeLabel& t : g.timeLabels)
      times.push_back(QVariantMap{{QStringLiteral("text"), t.text},
                                  {QStringLiteral("x"), n > 0 ? g.bars[std::size_t(t.index)].x : 0.0},
                                  {QStringLiteral("right"), t.alignRight}});
    chart = {true, g.height, g.axisWidth, labels, grid, labelY, times};
    for (const Json& m : incomeSnapshotPart(r, "members")) {
      const Json member = CashBankLedgerApi::ledgerMap(m);
      members.push_back({json::textAt(member, "ledger_guid"), json::textAt(member, "ledger_name"),
                         QbMoney::exactText(incomeSnapshotPart(member, "net_income"))});
    }
  }
  // Models, frame and plot are all replaced before either signal goes out, so a listener never
  // sees new bars with an old frame.
  bars_->setRows(std::move(bars));
  members_->setRows(std::move(members));
  chart_ = std::move(chart);
  plot_ = QVariant::fromValue(std::move(plot));
  Q_EMIT chartChanged();
  Q_EMIT figuresChanged();
}

void IncomeSnapshotScreenState::setChartWidth(double w) {
  // A width of zero or less is ignored and the last usable one stays; an unchanged width skips a
  // needless rebuild.
  if (w == chartWidth_ || w <= 0) return;
  chartWidth_ = w;
  rebuild();
}

void IncomeSnapshotScreenState::setTextScale(double s) {
  if (s == textScale_) return;
  textScale_ = s;
  rebuild();
}

QString IncomeSnapshotScreenState::periodText() const { return OnbFmt::window(scope_.fromDate, scope_.toDate); }
QString IncomeSnapshotScreenState::fromText() const { return OnbFmt::date(scope_.fromDate); }
QString IncomeSnapshotScreenState::toText() const { return OnbFmt::date(scope_.toDate); }

// The name in the reply wins over the one the page was opened with, which serves until a reply
// arrives or when the reply carries no text name.
QString IncomeSnapshotScreenState::currentName() const {
  const Json* name = reply_ ? json::present(*reply_, groupMode() ? "root_group_name" : "ledger_name") : nullptr;
  return name && name->is_string() ? json::text(*name) : ledgerName_;
}

QString IncomeSnapshotScreenState::groupLine() const {
  if (groupMode()) return QStringLiteral("All ledgers in this group");
  const Json* name = reply_ ? json::present(*reply_, "root_group_name") : nullptr;
  return name && name->is_string() ? json::text(*name) : rootGroupName_;
}

// The reply's message is used when the status is not Failed and the message is more than blanks.
// Otherwise the fixed sentence stands in, so the text is never empty.
QString IncomeSnapshotScreenState::failureText() const {
  const Json* message = reply_ && status() != Status::Failed ? json::present(*reply_, "message") : nullptr;
  if (message && message->is_string() && !json::text(*message).trimmed().isEmpty()) return json::text(*message);
  return QStringLiteral("Income snapshot unavailable.");
}

QString IncomeSnapshotScreenState::netCompact() const {
  // Figures appear in the Loaded state only, because reply_ may also hold a reply that was not
  // ready.
  return reply_ && status() == Status::Loaded ? QbMoney::compact(IncomeSnapshotApi::number(incomeSnapshotPart(*reply_, "net_income"))) : QString();
}
QString IncomeSnapshotScreenState::netExact() const {
  return reply_ && status() == Status::Loaded ? QbMoney::exactText(incomeSnapshotPart(*reply_, "net_income")) : QString();
}
QString IncomeSnapshotScreenState::coverageNote() const {
  const Json* note = reply_ ? json::present(*reply_, "coverage_note") : nullptr;
  return note && note->is_string() ? json::text(*note) : QString();
}

// Gives "1 ledger", "0 ledgers" or "7 ledgers"; a missing or non-integer count gives no text at
// all.
QString IncomeSnapshotScreenState::memberCountText() const {
  if (!reply_ || !incomeSnapshotPart(*reply_, "member_count").is_number_integer()) return {};
  const qint64 n = incomeSnapshotPart(*reply_, "member_count").get<qint64>();
  return QString::number(n) + (n == 1 ? QStringLiteral(" ledger") : QStringLiteral(" ledgers"));
}

// Joins the picked month's label and exact amount with a dot. The index is never negative, as
// selectMonth() rejects that; one past the end of the months falls back to an empty map.
QString IncomeSnapshotScreenState::tapLine() const {
  if (!reply_ || !selected_) return QStringLiteral("Tap a month for its exact amount");
  const Json& months = incomeSnapshotPart(*reply_, "months");
  const Json month =
      months.is_array() && std::size_t(*selected_) < months.size() ? CashBankLedgerApi::ledgerMap(months[std::size_t(*selected_)]) : Json::object();
  return json::textAt(month, "label") + QStringLiteral(" · ") + QbMoney::exactText(incomeSnapshotPart(month, "net_income"));
}

// The index must name an existing bar. Picking the month already picked changes nothing, so a
// second tap does not clear it; fetch() is what clears it.
void IncomeSnapshotScreenState::selectMonth(int index) {
  if (index < 0 || index >= bars_->rowCount() || selected_ == index) return;
  selected_ = index;
  // The picked mark is part of the bar rows, so they have to be built again for the highlight to
  // move.
  rebuild();
  Q_EMIT selectionChanged();
}

void IncomeSnapshotScreenState::toggleMembers() {
  membersOpen_ = !membersOpen_;
  Q_EMIT selectionChanged();
}

// Opens the same kind of page for one member of the group, over the period now shown. No group
// guid is passed, so the new page's scope holds the ledger alone; the group's name goes along for
// its group line. The reader and date api are shared with it.
void IncomeSnapshotScreenState::openMember(const QString& ledgerGuid) {
  if (!groupMode()) return;
  const auto row = std::find_if(memberRows().begin(), memberRows().end(), [&](const IncomeMemberRow& r) { return r.guid == ledgerGuid; });
  if (row == memberRows().end()) return;
  declareLedgerSnapshotScreenIds();
  const QVariantMap p{{QStringLiteral("companyGuid"), scope_.companyGuid},
                      {QStringLiteral("ledgerGuid"), row->guid},
                      {QStringLiteral("fromDate"), scope_.fromDate},
                      {QStringLiteral("toDate"), scope_.toDate},
                      {QStringLiteral("companyName"), companyName_},
                      {QStringLiteral("ledgerName"), row->name},
                      {QStringLiteral("rootGroupName"), currentName()},
                      {QStringLiteral("incomeApi"), QVariant::fromValue(api_)},
                      {QStringLiteral("dateApi"), QVariant::fromValue(dateApi_)}};
  auto pushing = services_->push(ScreenIds::incomeSnapshotPage, p);
  // The wrapper turns the push into a task without a result. It takes the push as a parameter, not
  // a capture, so the push lives in the wrapper's own coroutine frame until it ends.
  launchAndLog([](QCoro::Task<QVariant> t) -> QCoro::Task<void> { co_await std::move(t); }(std::move(pushing)), kIncomeSnapshotLog);
}

void IncomeSnapshotScreenState::openLedger() { launchAndLog(openLedgerFlow(), kIncomeSnapshotLog); }

// A group leads to the entries page of this file, a single ledger to the general ledger drilldown.
// The two read different property names for the dates: fromDate and toDate here, fromYmd and toYmd
// below.
QCoro::Task<void> IncomeSnapshotScreenState::openLedgerFlow() {
  if (groupMode()) {
    // The entries page for the period now shown; its own period changes stay with it.
    declareLedgerSnapshotScreenIds();
    const QVariantMap p{{QStringLiteral("companyGuid"), scope_.companyGuid},
                        {QStringLiteral("rootGroupGuid"), scope_.rootGroupGuid.value_or(QString())},
                        {QStringLiteral("fromDate"), scope_.fromDate},
                        {QStringLiteral("toDate"), scope_.toDate},
                        {QStringLiteral("companyName"), companyName_},
                        {QStringLiteral("groupName"), ledgerName_},
                        {QStringLiteral("incomeApi"), QVariant::fromValue(api_)},
                        {QStringLiteral("dateApi"), QVariant::fromValue(dateApi_)}};
    auto pushing = services_->push(ScreenIds::incomeSnapshotEntries, p);
    co_await std::move(pushing);
    co_return;
  }
  declareDrilldownScreenIds();
  QVariantMap p{{QStringLiteral("companyGuid"), scope_.companyGuid},
                {QStringLiteral("companyName"), companyName_},
                {QStringLiteral("ledgerGuid"), scope_.ledgerGuid.value_or(QString())},
                {QStringLiteral("ledgerName"), currentName()},
                {QStringLiteral("fromYmd"), scope_.fromDate},
                {QStringLiteral("toYmd"), scope_.toDate},
                {QStringLiteral("sourceLabel"), QStringLiteral("Income ledger")},
                {QStringLiteral("movementLedger"), true}};
  // The call is added only when the reader has one, so the drilldown is not given a null entry.
  if (api_->rpc()) p.insert(QStringLiteral("call"), QVariant::fromValue(api_->rpc()));
  auto pushing = services_->push(ScreenIds::universalLedgerDrilldown, p);
  co_await std::move(pushing);
}

void IncomeSnapshotScreenState::showInformation() { launchAndLog(showInformationFlow(), kIncomeSnapshotLog); }

// Builds the explanations from the reply in hand, then shows them; without a reply nothing opens.
// r points into reply_, which fetch() resets, so it is not used after the await.
QCoro::Task<void> IncomeSnapshotScreenState::showInformationFlow() {
  if (!reply_) co_return;
  const Json& r = *reply_;
  const Json info = CashBankLedgerApi::ledgerMap(incomeSnapshotPart(r, "field_info"));
  Json explanations = Json::object();
  // The net figure is taken from the reply, not worked out here: credits of 500, debits of 120 and
  // a net of 380 are three separate fields put into one sentence.
  explanations["calculation"] = {{"info", json::toStd(QStringLiteral("Credits ") + QbMoney::exactText(incomeSnapshotPart(r, "income_credit")) +
                                                      QStringLiteral(" less debits ") + QbMoney::exactText(incomeSnapshotPart(r, "income_debit")) +
                                                      QStringLiteral(" = ") + QbMoney::exactText(incomeSnapshotPart(r, "net_income")) +
                                                      QStringLiteral("."))}};
  // Copies the reply's explanation for a field when it is a text and otherwise leaves the entry
  // empty. Names can differ between the two sides: "months" in field_info feeds "monthly_income",
  // and "members" feeds "income_members".
  const auto entry = [&](const char* key, const char* from) {
    Json e = Json::object();
    if (incomeSnapshotPart(info, from).is_string()) e["info"] = incomeSnapshotPart(info, from);
    return e;
  };
  explanations["net_income"] = entry("net_income", "net_income");
  explanations["net_income"]["scope"] =
      json::toStd((groupMode() ? QStringLiteral("All income ledgers in this selected group.") : QStringLiteral("Only this income ledger.")) +
                  QStringLiteral(" Includes journals, reversals and transfers as booked. No opening balance is included."));
  explanations["monthly_income"] = entry("monthly_income", "months");
  if (groupMode()) explanations["income_members"] = entry("income_members", "members");
  auto sheet = services_->inform(this, currentName() + QStringLiteral(" · ") + companyName_, explanations, periodText(),
                                QStringLiteral("About this amount"));
  co_await std::move(sheet);
}

void IncomeSnapshotScreenState::changePeriod() { launchAndLog(changePeriodFlow(), kIncomeSnapshotLog); }

QCoro::Task<void> IncomeSnapshotScreenState::changePeriodFlow() {
  QPointer<IncomeSnapshotScreenState> self(this);
  // The load count is remembered before the picker opens. If it was 3 and a reload makes it 4
  // meanwhile, the choice was made against an older scope and is dropped below.
  const quint64 loads = loads_;
  auto picking = services_->pickPeriod(this, selectionOf(scope_), dateApi_.get());
  const std::optional<FinalDateSelection> picked = co_await std::move(picking);
  // self is tested before its members are read, since the page may have been destroyed while the
  // picker was open.
  if (!picked || !self || !self->isShown() || self->loads_ != loads) co_return;
  self->pickPeriod(picked->fromYmd, picked->toYmd);
}

void IncomeSnapshotScreenState::pickPeriod(const QString& from, const QString& to) {
  // Choosing the period already shown reads nothing and keeps the picked month and open members,
  // which a reload would clear.
  if (from == scope_.fromDate && to == scope_.toDate) return;
  scope_ = scope_.withDates(from, to);
  Q_EMIT inputsChanged();
  reloadNow();
}

// --- the group's entries ---------------------------------------------------------------------------------

IncomeSnapshotEntriesScreenState::IncomeSnapshotEntriesScreenState(QObject* parent)
    : LedgerEntriesPageState(kIncomeSnapshotLog, parent),
      rows_(new KeyedListModel<IncomeEntryRow>(
          {{"key", &IncomeEntryRow::key},
           {"voucherGuid", &IncomeEntryRow::voucherGuid},
           {"heading", &IncomeEntryRow::heading},
           {"detail", &IncomeEntryRow::detail},
           {"dateText", &IncomeEntryRow::dateText},
           {"amountText", &IncomeEntryRow::amountText},
           {"voucherLine", &IncomeEntryRow::voucherLine}},
          [](const IncomeEntryRow& r) { return r.key; }, this)) {}

void IncomeSnapshotEntriesScreenState::open(const QVariantMap& p) {
  const auto api = apiFrom(p);
  // The ledger part of the scope is left unset, as this page lists the entries of a whole group.
  openWith({p.value(QStringLiteral("companyGuid")).toString(), ledger_figures::firstText(p, {"fromYmd", "fromDate"}),
            ledger_figures::firstText(p, {"toYmd", "toDate"}), std::nullopt, optionalText(p, {"rootGroupGuid", "groupGuid"})},
           p.value(QStringLiteral("companyName")).toString(), ledger_figures::firstText(p, {"groupName", "label"}), api,
           dateApiFrom(p, api));
}

void IncomeSnapshotEntriesScreenState::openWith(IncomeSnapshotScope group, QString companyName, QString groupName,
                                                std::shared_ptr<const IncomeSnapshotApi> api,
                                                std::shared_ptr<FinalDateApi> dateApi) {
  scope_ = std::move(group);
  companyName_ = std::move(companyName);
  groupName_ = std::move(groupName);
  api_ = std::move(api);
  dateApi_ = std::move(dateApi);
  setShown(true);
  Q_EMIT inputsChanged();
  // Starts with the first page; read(false) also clears rows left from an earlier opening.
  launchAndLog(read(false), kIncomeSnapshotLog);
}

QString IncomeSnapshotEntriesScreenState::periodText() const { return OnbFmt::window(scope_.fromDate, scope_.toDate); }

// The count comes from the last reply's row_count, not from the number of rows loaded so far. It
// shows 0 until a page has been taken.
QString IncomeSnapshotEntriesScreenState::countLine() const {
  const Json* count = last_ ? json::present(*last_, "row_count") : nullptr;
  return (count ? json::textForm(*count) : QStringLiteral("0")) + QStringLiteral(" entries");
}

// Only a real boolean true offers more; a missing field, a null or the number 1 does not.
bool IncomeSnapshotEntriesScreenState::showsMore() const { return last_ && incomeSnapshotPart(*last_, "has_more") == true; }

// With more set it reads the next page into the more_ section, otherwise it starts over from
// offset 0. It quietly does nothing when the last reply has no integer next_offset, and
// fetchSection() depends on that check.
QCoro::Task<void> IncomeSnapshotEntriesScreenState::read(bool more) {
  if (more) {
    const Json* next = last_ ? json::present(*last_, "next_offset") : nullptr;
    if (!next || !next->is_number_integer()) co_return;
    co_await readSection(more_);
    co_return;
  }
  // Everything taken so far is dropped before reading again. If keys_ stayed, the first page's
  // rows would look like duplicates and takePage() would reject them.
  last_.reset();
  keys_.clear();
  rows_->setRows({});
  co_await reload();
}

// Both the first page and later ones come through here and differ in the offset alone. The
// question reader and scope are locals of this coroutine, so it awaits the load itself and keeps
// them alive until the reply is in.
QCoro::Task<Json> IncomeSnapshotEntriesScreenState::readPage(std::int64_t offset) const {
  const IncomeQuestionApi question(api_ ? api_->rpc() : nullptr);
  IncomeQuestionScope asked{QStringLiteral("income.recent_entries"), scope_.companyGuid, scope_.fromDate, scope_.toDate,
                            scope_.rootGroupGuid, scope_.ledgerGuid, std::nullopt, std::nullopt,
                            std::make_shared<const Json>(Json{{"kind", "entries"}})};
  auto loading = question.load(asked, false, kPageSize, offset);
  co_return co_await std::move(loading);
}

QCoro::Task<Json> IncomeSnapshotEntriesScreenState::fetch() { return readPage(0); }

QCoro::Task<Json> IncomeSnapshotEntriesScreenState::fetchSection(ScreenSection*) {
  // Dereferences last_ and next_offset unchecked, so a further page must be started through
  // read(true), which has tested both.
  return readPage(json::present(*last_, "next_offset")->get<std::int64_t>());
}

// Checks the whole page before changing any member: new keys and rows gather in locals and are
// committed at the end. A bad row throws with keys_, last_ and the shown rows untouched, so the
// next offset stays the same for another try.
bool IncomeSnapshotEntriesScreenState::takePage(Json& reply) {
  if (!json::oneOf(incomeSnapshotPart(reply, "state"), {"available", "empty", "no_activity"}))
    throw FormatError(QStringLiteral("Income entries unavailable."));
  // Starts from the keys of the pages already taken, so a row repeated across pages is caught as
  // well as one repeated within this page.
  QSet<QString> keys = keys_;
  std::vector<IncomeEntryRow> rows;
  for (const Json& raw : incomeSnapshotPart(reply, "rows")) {
    const Json row = CashBankLedgerApi::ledgerMap(raw);
    const Json& counters = incomeSnapshotPart(row, "counter_ledger_names");
    // A row needs a list of counter ledgers, a non-empty voucher guid and a text key. The guid is
    // what openVoucher() later asks for, and the key is how a tapped row is found.
    bool ok = counters.is_array() && ledger_checks::nonEmptyText(incomeSnapshotPart(row, "voucher_guid")) && incomeSnapshotPart(row, "key").is_string();
    QStringList names;
    if (ok)
      for (const Json& c : counters) {
        // One counter that is not a text fails the row, and with it the page, instead of being
        // left out of the heading.
        ok = ok && c.is_string();
        if (c.is_string()) names.push_back(json::text(c));
      }
    const QString key = json::textAt(row, "key");
    if (!ok || keys.contains(key)) throw FormatError(QStringLiteral("Refresh the income entries."));
    keys.insert(key);
    const QString joined = names.join(QStringLiteral(" · "));
    const Json& amount = incomeSnapshotPart(row, "amount");
    // A plus goes before amounts above zero only; zero, negative and non-numeric amounts get none
    // here.
    const bool up = IncomeSnapshotApi::isNumber(amount) && IncomeSnapshotApi::number(amount) > 0;
    // Counters "Bank" and "Tax" give the heading "Bank · Tax", with the label as detail. Without
    // counters the label moves up to the heading and the detail stays empty, so it is not shown
    // twice.
    rows.push_back({key, json::textAt(row, "voucher_guid"), joined.trimmed().isEmpty() ? json::textAt(row, "label") : joined,
                    names.isEmpty() ? QString() : json::textAt(row, "label"), OnbFmt::date(json::textAt(row, "booking_date")),
                    (up ? QStringLiteral("+") : QString()) + OnbFmt::moneyText(amount, true),
                    json::valueText(incomeSnapshotPart(row, "voucher_type")) + QStringLiteral(" · ") + json::valueText(incomeSnapshotPart(row, "voucher_number"))});
  }
  keys_ = std::move(keys);
  // The reply is moved from here, so nothing after this line may read it. The rows already hold
  // their own texts.
  last_ = std::make_shared<const Json>(std::move(reply));
  // Appending serves the first page too, because read(false) has emptied the model beforehand.
  rows_->appendRows(std::move(rows));
  return true;
}

// The exception's own text goes to the log, while the page shows the wording errorText() chooses
// for it.
QString IncomeSnapshotEntriesScreenState::failureText(const std::exception& e) {
  vlog::print(kIncomeSnapshotLog + QStringLiteral("entries failed: ") + QString::fromUtf8(e.what()));
  return ::errorText(e);
}

void IncomeSnapshotEntriesScreenState::changePeriod() { launchAndLog(changePeriodFlow(), kIncomeSnapshotLog); }

QCoro::Task<void> IncomeSnapshotEntriesScreenState::changePeriodFlow() {
  // No picker opens while a first or further page is being read.
  if (firstLoading() || loadingMore()) co_return;
  QPointer<IncomeSnapshotEntriesScreenState> self(this);
  // Two tokens are kept, one for the page's read and one for the more_ section. If either has
  // moved on by the time the picker closes, the choice is dropped.
  const quint64 token = currentRequest(), page = more_->currentRequest();
  auto picking = services_->pickPeriod(this, selectionOf(scope_), dateApi_.get());
  const std::optional<FinalDateSelection> picked = co_await std::move(picking);
  if (!picked || !self || !self->isCurrent(token) || !self->more_->isCurrent(page)) co_return;
  // The same period again keeps the loaded pages, where read(false) would throw them away and
  // start from the top.
  if (picked->fromYmd == self->scope_.fromDate && picked->toYmd == self->scope_.toDate) co_return;
  self->scope_ = self->scope_.withDates(picked->fromYmd, picked->toYmd);
  Q_EMIT self->inputsChanged();
  co_await self->read(false);
}

void IncomeSnapshotEntriesScreenState::openVoucherTapped(const QString& key) { launchAndLog(openVoucher(key), kIncomeSnapshotLog); }

QCoro::Task<void> IncomeSnapshotEntriesScreenState::openVoucher(QString key) {
  // One voucher at a time, and none while rows are loading or after a failed read.
  if (opening_ || firstLoading() || loadingMore() || failed()) co_return;
  const auto row = std::find_if(rowList().begin(), rowList().end(), [&](const IncomeEntryRow& r) { return r.key == key; });
  if (row == rowList().end()) co_return;
  QPointer<IncomeSnapshotEntriesScreenState> self(this);
  opening_ = true;
  Q_EMIT pageChanged();
  const auto question = std::make_shared<const IncomeQuestionApi>(api_ ? api_->rpc() : nullptr);
  VoucherDrilldownOptions options;
  options.load = voucherDetailsOf(question);
  options.snapshotRpc = api_ ? api_->rpc() : nullptr;
  // Asked later, possibly after the page is gone, so it holds a guarded pointer: a destroyed or
  // hidden page answers false.
  options.canPresent = [self] { return self && self->isShown(); };
  // The guid is copied out before the await. row points into the model's list, which a new read
  // may replace while the voucher is opening.
  const UniversalVoucherRequest request{scope_.companyGuid, companyName_, row->voucherGuid};
  auto opening = services_->openVoucher(QPointer<QObject>(this), request, std::move(options));
  // Done or failed, the page is usable again; a failure passes on.
  const auto reopen = qScopeGuard([self] {
    // The guard also runs when the page was destroyed during the await; there is then no flag left
    // to clear.
    if (!self) return;
    self->opening_ = false;
    Q_EMIT self->pageChanged();
  });
  co_await std::move(opening);
}
