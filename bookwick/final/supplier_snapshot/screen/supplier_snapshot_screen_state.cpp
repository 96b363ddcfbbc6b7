/*
 * Two state objects turn a supplier's figures into texts and rows for a view: one for the snapshot
 * page, one for the sheets over it. A page read runs from setInputs, retry or applyPeriod through
 * load and fetch, which parks the typed result in a member; acceptReply takes it out, stores it as
 * shared constant data and composes the page's texts. Opening a sheet hands that data on through a
 * property map, so the evidence and closing sheets draw from it without reading. The ledger sheet
 * runs its own read with the same park-and-take steps.
 */
#include "final/supplier_snapshot/screen/supplier_snapshot_screen_state.h"

#include "kits/final_shared/final_date_control.h"

#include "core/async.h"
#include "core/errors.h"
#include "core/log.h"
#include "final/payables/screen/payables_screen_ids.h"
#include "final/supplier_snapshot/screen/supplier_snapshot_screen_ids.h"
#include "kits/base/navigator.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"
#include "kits/report/story_value.h"
#include "widgets/universal_drilldown/drilldown_screen_ids.h"

#include <QPointer>
#include <nlohmann/json.hpp>
#include <set>

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }
const QString kLog = QStringLiteral("[SUPPLIER SNAPSHOT] ");

// The order of `keys` is their priority, and an empty value counts as absent: with fromDate "" and
// fromYmd "20240401" the result is "20240401". Nothing found gives an empty string.
QString firstOf(const QVariantMap& p, std::initializer_list<const char*> keys) {
  for (const char* k : keys)
    if (const QString v = p.value(QString::fromLatin1(k)).toString(); !v.isEmpty()) return v;
  return {};
}

// `asOnYmd` is the last resort for the end date, for openers that name a single day. A field
// without a value stays empty; nothing is rejected here.
SupplierSnapshotScope scopeOf(const QVariantMap& p) {
  return {firstOf(p, {"companyGuid"}), firstOf(p, {"ledgerGuid"}), firstOf(p, {"fromDate", "fromYmd"}),
          firstOf(p, {"toDate", "toYmd", "asOnYmd"})};
}

// Keys of a keyed model must differ: a voucher met twice keeps its first key, later ones get their place.
std::vector<SupplierSheetPart> uniqueKeys(std::vector<SupplierSheetPart> parts) {
  std::set<QString> seen;
  // The suffix is the row's index, so keys a, b, a become a, b, a#2.
  for (size_t i = 0; i < parts.size(); ++i)
    if (!seen.insert(parts[i].key).second) parts[i].key += u("#") + QString::number(i);
  return parts;
}

// The cast is made on a pointer, so another exception type gives null instead of throwing, and its
// what() is used.
QString whyFailed(const std::exception& e) {
  const auto* f = dynamic_cast<const VelmoraError*>(&e);
  return f ? f->userMessage() : QString::fromUtf8(e.what());
}

}  // namespace

// The quoted names are the roles a view's delegates bind to, and two differ from their fields:
// `key` is "partKey" and `text` is "words". The last function gives a row's identity, which is why
// both callers pass their rows through uniqueKeys first.
KeyedListModel<SupplierSheetPart>* supplierPartModel(QObject* parent) {
  return new KeyedListModel<SupplierSheetPart>({{"partKey", &SupplierSheetPart::key},
                                                {"kind", &SupplierSheetPart::kind},
                                                {"words", &SupplierSheetPart::text},
                                                {"value", &SupplierSheetPart::value},
                                                {"side", &SupplierSheetPart::side},
                                                {"prominent", &SupplierSheetPart::prominent},
                                                {"icon", &SupplierSheetPart::icon},
                                                {"firstAmount", &SupplierSheetPart::firstAmount},
                                                {"firstLabel", &SupplierSheetPart::firstLabel},
                                                {"secondAmount", &SupplierSheetPart::secondAmount},
                                                {"secondLabel", &SupplierSheetPart::secondLabel},
                                                {"guid", &SupplierSheetPart::guid}},
                                               [](const SupplierSheetPart& p) { return p.key; }, parent);
}

// `route` stays empty here; open() fills it when the properties carry one.
SupplierSnapshotServices SupplierSnapshotServices::defaults() {
  SupplierSnapshotServices s;
  s.openVoucher = [](QString companyGuid, QString companyName, QString voucherGuid) {
    Navigator::instance().open(ScreenIds::universalVoucherDrilldown, {{u("companyGuid"), companyGuid},
                                                                      {u("companyName"), companyName},
                                                                      {u("voucherGuid"), voucherGuid}});
  };
  s.push = [](QString id, QVariantMap p) { Navigator::instance().open(id, p); };
  return s;
}

// ---- the page ----

SupplierSnapshotScreenState::SupplierSnapshotScreenState(QObject* parent)
    : ScreenState(parent), chart_(new LedgerBalanceChartState(this)), recentRows_(supplierPartModel(this)) {
  services_ = SupplierSnapshotServices::defaults();
}

void SupplierSnapshotScreenState::setInputs(SupplierSnapshotScope scope, QString companyName, QString supplierName) {
  companyName_ = std::move(companyName);
  supplierName_ = std::move(supplierName);
  // The comparison is with the scope in force, including a period set by applyPeriod, not with the
  // inputs of the last call. When they agree, just the two names change, and the signal redraws
  // them without a read.
  if (started_ && scope.sameAs(scope_)) {
    Q_EMIT frameChanged();
    return;
  }
  scope_ = std::move(scope);
  // A chosen period belongs to the scope it was chosen in. Left in place, it would make
  // periodSelection show the old dates over the new scope.
  period_.reset();
  started_ = true;
  start();
}

void SupplierSnapshotScreenState::open(const QVariantMap& p) {
  // The route has to be set before setInputs, which starts the read that uses it. A missing or
  // null "rpc" keeps the route already there.
  if (const QVariant rpc = p.value(u("rpc")); rpc.canConvert<CallRoutePtr>() && rpc.value<CallRoutePtr>())
    services_.route = rpc.value<CallRoutePtr>();
  setShown(true);
  setInputs(scopeOf(p), firstOf(p, {"companyName"}), firstOf(p, {"supplierName", "ledgerName", "partyName"}));
}

void SupplierSnapshotScreenState::start() { launchAndLog(load(), kLog); }
void SupplierSnapshotScreenState::retry() { start(); }

QCoro::Task<void> SupplierSnapshotScreenState::load() {
  // The old figures go before the read, so a failed one leaves no data behind and a sheet cannot
  // be handed the previous snapshot.
  data_.reset();
  co_await reload();
}

// The reply check receives a Json, but this read yields a typed object, so the result travels
// through `got_` and the returned Json is empty. `asked_` tells acceptReply which scope was
// requested last, while the local `asked` stays with this read even if a newer one overwrites the
// member.
QCoro::Task<Json> SupplierSnapshotScreenState::fetch() {
  const quint64 mine = currentRequest();  // this read: dropping it must not drop a newer one
  asked_ = scope_;
  const SupplierSnapshotScope asked = scope_;
  // The page may be destroyed while the call is awaited. After that point members are reached
  // through `self`, and a null one means the result is discarded.
  QPointer<SupplierSnapshotScreenState> self(this);
  // A reply for a scope the page no longer shows is not used, failed or not.
  const auto gone = [&] { return self && !self->scope_.sameAs(asked); };
  try {
    const SupplierSnapshotApi api(services_.route);
    SupplierSnapshotData got = co_await api.load(asked);
    if (gone()) {
      self->dropRequest(mine);
      co_return Json();
    }
    if (self) self->got_ = std::move(got);
  } catch (const std::exception&) {
    if (gone()) {
      self->dropRequest(mine);
      co_return Json();
    }
    throw;
  }
  co_return Json();
}

bool SupplierSnapshotScreenState::acceptReply(const Json&) {
  // Taking the value out empties `got_`, so one result cannot be accepted twice. An empty slot or
  // a result for another scope than the last one asked raises an error instead of showing the
  // wrong supplier's figures.
  std::optional<SupplierSnapshotData> got = std::exchange(got_, std::nullopt);
  if (!got || !got->scope.sameAs(asked_)) throw FormatError(u("Supplier selection changed."));
  // `data_` must be set before compose(), which reads its sections through it. Sheets share this
  // pointer, so an open sheet keeps its snapshot after the page drops or replaces its own.
  data_ = std::make_shared<const SupplierSnapshotData>(std::move(*got));
  compose();
  return true;
}

// The cause goes to the log; the reader gets the fixed retry line.
QString SupplierSnapshotScreenState::failureText(const std::exception& e) {
  vlog::print(kLog + u("load failed: ") + whyFailed(e));
  return failedText();
}

SupplierSnapshotScreenState::Body SupplierSnapshotScreenState::body() const {
  // Busy is tested first because load() has already cleared `data_`; in the other order a running
  // read would show as failed. Body::Snapshot therefore implies that `data_` is set, which the
  // open functions rely on.
  if (busy()) return Body::Loading;
  if (failed() || !data_) return Body::Failed;
  if (!data_->section(u("identity")).available()) return Body::Unavailable;
  return Body::Snapshot;
}

QString SupplierSnapshotScreenState::unavailableText() const {
  if (body() == Body::Unavailable) return data_->section(u("identity")).reason();
  return failedText();
}

QString SupplierSnapshotScreenState::supplierName() const {
  return data_ ? data_->section(u("identity")).text(u("supplier"), supplierName_) : supplierName_;
}

FinalDateSelection SupplierSnapshotScreenState::periodSelection() const {
  if (period_) return finalSelectionFromMap(*period_);
  FinalDateSelection s;
  s.fromYmd = scope_.fromDate;
  s.toYmd = scope_.toDate;
  return s;
}

// Needs `data_`, so it is called from compose(). The short figure comes from the parsed number and
// the exact one from the raw value. An unavailable section shows the missing mark for both, with
// its reason; an available section without the figure has the missing mark as its exact text and
// no reason. The key "payments" becomes "supplier-payments".
SupplierMetric SupplierSnapshotScreenState::metric(const char* key, const char* label, const char* figureKey, const char* note) const {
  const CustomerSnapshotSection s = data_->section(u(key));
  const bool ok = s.available();
  const std::optional<double> v = ok ? s.number(u(figureKey)) : std::nullopt;
  const Json* raw = s.at(u(figureKey));
  return {u("supplier-") + u(key),
          u(label),
          ok ? QbMoney::compact(v) : OnbFmt::kMissing,
          ok && raw ? QbMoney::exactText(*raw) : OnbFmt::kMissing,
          u(note),
          ok ? QString() : s.reason()};
}

void SupplierSnapshotScreenState::compose() {
  const CustomerSnapshotSection c = data_->section(u("closing"));
  const bool ok = c.available();
  closing_ = {c.text(u("balance_meaning")).isEmpty() ? u("Closing balance") : c.text(u("balance_meaning")),
              ok ? QbMoney::compact(c.number(u("display_amount"))) : OnbFmt::kMissing,
              supplier_rows::exactBalance(c),
              c.text(u("direction")),
              u("Ledger closing · ") + OnbFmt::date(scope_.toDate),
              ok ? QString() : c.reason()};
  const Json& chart = data_->chart();
  const auto points = chart.find("points");
  // A chart that is absent, not an array or empty is not shown. `chart_` then keeps what it held
  // before, so `chartShown_` is what decides whether it may be drawn.
  chartShown_ = points != chart.end() && points->is_array() && !points->empty();
  chartReason_ = CustomerSnapshotSection(chart).reason();
  if (chartShown_)
    chart_->setChart(LedgerStoryGroupings::fromJson(chart), false,
                     [](const Json& v) { return QbMoney::compact(customerNumber(v)); });
  purchases_ = metric("purchases", "Purchases", "purchase_value_before_tax", "Before GST");
  payments_ = metric("payments", "Paid", "amount", "Cash & bank");

  const CustomerSnapshotSection a = data_->section(u("recent_activity"));
  const CustomerSnapshotSection l = data_->ledgerSummary();
  const Json* rec = l.at(u("reconciled"));
  // An explicit false is needed to change the heading. A missing, null or non-boolean value counts
  // the same as true.
  const bool unreconciled = rec && rec->is_boolean() && !rec->get<bool>();
  const std::vector<CustomerSnapshotSection> rows = a.rows(u("rows"));
  // The third text is for an empty list: with rows it stays blank, without rows it is the
  // section's reason, and without a reason the fixed sentence.
  recent_ = {unreconciled ? u("Entries with available ledger links") : u("Recent entries"),
             unreconciled ? l.reason() : QString(),
             !rows.empty() ? QString() : a.reason().isEmpty() ? u("No entries up to this date.") : a.reason()};
  std::vector<SupplierSheetPart> parts;
  parts.reserve(rows.size());
  for (const CustomerSnapshotSection& r : rows) parts.push_back(supplier_rows::entry(r));
  recentRows_->setRows(uniqueKeys(std::move(parts)));
}

// Any value other than "closing" gives the recent entries' explanation, whose text falls back to
// the section's general basis.
QVariantMap SupplierSnapshotScreenState::explanation(const QString& which) const {
  if (!data_) return {};
  if (which == u"closing")
    return {{u("title"), u("Closing balance")}, {u("text"), data_->section(u("closing")).text(u("field_info.amount"))}};
  const CustomerSnapshotSection a = data_->section(u("recent_activity"));
  return {{u("title"), u("Recent entries")},
          {u("text"), a.text(u("explanations.rows.signed_amount"), a.text(u("info.basis")))}};
}

// Company and ledger stay, and the read starts even if the dates are unchanged. A read still
// running for the old dates finds its scope replaced and drops itself in fetch(). The whole map is
// kept so that periodSelection can rebuild the choice from more than its dates.
void SupplierSnapshotScreenState::applyPeriod(const QVariantMap& period) {
  period_ = period;
  scope_ = {scope_.companyGuid, scope_.ledgerGuid, period.value(u("fromYmd")).toString(), period.value(u("toYmd")).toString()};
  start();
}

// These key names are the ones SupplierSheetState::open looks up, so a rename must be made in both
// places.
QVariantMap SupplierSnapshotScreenState::sheetProperties(const QString& kind) const {
  QVariantMap p{{u("kind"), kind},
                {u("companyGuid"), scope_.companyGuid},
                {u("ledgerGuid"), scope_.ledgerGuid},
                {u("fromDate"), scope_.fromDate},
                {u("toDate"), scope_.toDate},
                {u("companyName"), companyName_},
                {u("supplierName"), supplierName()}};
  if (data_) p.insert(u("snapshot"), QVariant::fromValue(data_));
  if (services_.route) p.insert(u("rpc"), QVariant::fromValue(services_.route));
  return p;
}

void SupplierSnapshotScreenState::openEvidence(const QString& key) {
  // The key becomes the sheet's kind, and the sheet uses that as the section name to look up, so
  // other words are refused here.
  if (body() != Body::Snapshot || (key != u"purchases" && key != u"payments") || !services_.push) return;
  services_.push(ScreenIds::supplierSnapshotEvidence, sheetProperties(key));
}

void SupplierSnapshotScreenState::openClosing() {
  if (body() != Body::Snapshot || !services_.push) return;
  services_.push(ScreenIds::supplierSnapshotClosing, sheetProperties(u("closing")));
}

void SupplierSnapshotScreenState::openLedger() {
  if (body() != Body::Snapshot || !services_.push) return;
  services_.push(ScreenIds::supplierSnapshotLedger, sheetProperties(u("ledger")));
}

void SupplierSnapshotScreenState::openAgeing() {
  if (body() != Body::Snapshot || !services_.push) return;
  QVariantMap p{{u("companyGuid"), scope_.companyGuid},
                {u("companyName"), companyName_},
                {u("asOn"), scope_.toDate},
                {u("ledgerGuid"), scope_.ledgerGuid},
                {u("supplier"), supplierName()}};
  // The ageing page reads through the same cloud as this page.
  if (services_.route) p.insert(u("rpc"), QVariant::fromValue(services_.route));
  services_.push(ScreenIds::payablesAgeing, p);
}

void SupplierSnapshotScreenState::openEntry(const QString& voucherGuid) {
  // A guid of blanks alone opens nothing; any other is passed on untrimmed.
  if (body() != Body::Snapshot || voucherGuid.trimmed().isEmpty() || !services_.openVoucher) return;
  services_.openVoucher(scope_.companyGuid, companyName_, voucherGuid);
}

void SupplierSnapshotScreenState::setLayoutWidth(double w) {
  // Without this test a binding that writes the same width again would re-evaluate sideBySide and
  // closingSize for nothing.
  if (w == layoutWidth_) return;
  layoutWidth_ = w;
  Q_EMIT layoutChanged();
}
void SupplierSnapshotScreenState::setScreenWidth(double w) {
  if (w == screenWidth_) return;
  screenWidth_ = w;
  Q_EMIT layoutChanged();
}
void SupplierSnapshotScreenState::setTextScale(double s) {
  if (s == textScale_) return;
  textScale_ = s;
  Q_EMIT layoutChanged();
}

// ---- the sheets ----

SupplierSheetState::SupplierSheetState(QObject* parent) : ScreenState(parent), parts_(supplierPartModel(this)) {
  services_ = SupplierSnapshotServices::defaults();
}

QString SupplierSheetState::title() const {
  if (kind_ == u"purchases") return u("Purchases");
  if (kind_ == u"payments") return u("Payments");
  if (kind_ == u"closing") return u("Closing balance");
  return u("Supplier ledger");
}

// Each kind of sheet sets its rows through here, so repeated vouchers get distinct keys whichever
// builder made them.
void SupplierSheetState::setParts(std::vector<SupplierSheetPart> parts) { parts_->setRows(uniqueKeys(std::move(parts))); }

void SupplierSheetState::open(const QVariantMap& p) {
  if (const QVariant rpc = p.value(u("rpc")); rpc.canConvert<CallRoutePtr>() && rpc.value<CallRoutePtr>())
    services_.route = rpc.value<CallRoutePtr>();
  kind_ = firstOf(p, {"kind"});
  if (kind_.isEmpty()) kind_ = u("ledger");
  scope_ = scopeOf(p);
  companyName_ = firstOf(p, {"companyName"});
  supplierName_ = firstOf(p, {"supplierName", "ledgerName"});
  // A missing "snapshot" gives a null pointer, and an evidence or closing sheet then leaves its
  // parts as they are.
  data_ = p.value(u("snapshot")).value<SupplierSnapshotDataPtr>();
  setShown(true);
  // The ledger's entries are not taken from the snapshot, so this kind starts a read; the others
  // are filled at once.
  if (kind_ == u"ledger") {
    launchAndLog(load(), kLog);
  } else if (data_) {
    if (kind_ == u"closing")
      setParts(supplier_rows::closing(scope_, supplierName_, data_->section(u("closing")), data_->ledgerSummary()));
    else
      setParts(supplier_rows::evidence(scope_, supplierName_, data_->section(kind_), kind_ == u"purchases"));
  }
  // The title follows `kind_`, and a sheet filled from the snapshot has no read whose settling
  // would announce the change.
  Q_EMIT changed();
}

void SupplierSheetState::retry() {
  // The other kinds have no read to repeat.
  if (kind_ == u"ledger") launchAndLog(load(), kLog);
}

QCoro::Task<void> SupplierSheetState::load() { co_await reload(); }

QCoro::Task<Json> SupplierSheetState::fetch() {
  asked_ = scope_;
  const SupplierSnapshotScope asked = scope_;
  QPointer<SupplierSheetState> self(this);
  const SupplierSnapshotApi api(services_.route);
  CustomerSnapshotSection entries = co_await api.ledger(asked);
  if (self) self->entries_ = std::move(entries);
  co_return Json();
}

bool SupplierSheetState::acceptReply(const Json&) {
  std::optional<CustomerSnapshotSection> entries = std::exchange(entries_, std::nullopt);
  if (!entries) throw FormatError(u("Supplier selection changed."));
  // The parts are built for `asked_`, the scope the entries were requested with.
  setParts(supplier_rows::ledger(asked_, supplierName_, *entries));
  return true;
}

QString SupplierSheetState::failureText(const std::exception& e) {
  vlog::print(kLog + u("ledger failed: ") + whyFailed(e));
  return failedText();
}

void SupplierSheetState::openEntry(const QString& voucherGuid) {
  // Rows do not open while the ledger is being read. Evidence and closing sheets start no read, so
  // the busy test does not hold them back.
  if (busy() || voucherGuid.trimmed().isEmpty() || !services_.openVoucher) return;
  services_.openVoucher(scope_.companyGuid, companyName_, voucherGuid);
}

void SupplierSheetState::openLedger() {
  // The way on to the ledger exists from the closing sheet alone. No snapshot is passed, since the
  // ledger sheet reads its own entries; without a route the "rpc" value is empty and that sheet
  // keeps its default.
  if (kind_ != u"closing" || !services_.push) return;
  services_.push(ScreenIds::supplierSnapshotLedger,
                 {{u("kind"), u("ledger")}, {u("companyGuid"), scope_.companyGuid}, {u("ledgerGuid"), scope_.ledgerGuid},
                  {u("fromDate"), scope_.fromDate}, {u("toDate"), scope_.toDate}, {u("companyName"), companyName_},
                  {u("supplierName"), supplierName_},
                  {u("rpc"), services_.route ? QVariant::fromValue(services_.route) : QVariant()}});
}
