#include "final/receivables/screens/ageing_screen.h"

#include "core/errors.h"
#include "core/log.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "final/receivables/ageing_texts.h"
#include "kits/base/dialog_host.h"
#include "kits/base/navigator.h"
#include "kits/final_shared/final_as_on_picker.h"
#include "kits/final_shared/final_date_api.h"
#include "kits/qb/final_question_api.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"
#include "kits/voucher_door/voucher_door.h"
#include "services/api/cloud_route.h"
#include "services/drilldown_data/voucher_detail_service.h"

#include <nlohmann/json.hpp>

#include <QFontMetricsF>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace ageing_screen_rows {

using ageing_reply::amount;
using ageing_reply::at;
using ageing_reply::map;

QString text(const Json& m, const char* key) {
  const Json& v = at(m, key);
  return v.is_null() ? QString() : json::textForm(v);
}

qint64 integer(const Json& v) { return v.is_number_integer() ? v.get<qint64>() : 0; }

std::optional<QString> optionalText(const QVariantMap& p, const char* key) {
  const QVariant v = p.value(QString::fromLatin1(key));
  if (!v.isValid() || v.isNull()) return std::nullopt;
  const QString s = v.toString();
  return s.isEmpty() ? std::nullopt : std::optional<QString>(s);
}

QString firstText(const QVariantMap& p, std::initializer_list<const char*> keys) {
  for (const char* k : keys)
    if (const auto v = optionalText(p, k)) return *v;
  return {};
}

bool flag(const QVariantMap& p, std::initializer_list<const char*> keys) {
  for (const char* k : keys)
    if (p.value(QString::fromLatin1(k)).toBool()) return true;
  return false;
}

// The kept debtors: every debtor row but the ledgers kept apart (own branches, money paid out).
QSet<QString> apartLedgers(const Json& totals) {
  QSet<QString> out;
  if (const Json& a = at(totals, "apart_ledger_guids"); a.is_array())
    for (const Json& g : a) out.insert(json::textForm(g));
  return out;
}

std::vector<QString> apartShown(const Json& totals) {
  std::vector<QString> out;
  const Json& amounts = at(totals, "band_amounts");
  if (const Json& a = at(totals, "apart_bands"); a.is_array())
    for (const Json& b : a)
      if (b.is_string() && amount(at(amounts, b.get<std::string>().c_str())) > 0) out.push_back(json::toQString(b.get<std::string>()));
  return out;
}

QString exact(const Json& v) { return QbMoney::exact(amount(v)); }

// The route a host hands the screen: a call route ("rpc" or "call"), or the Question Bank's API ("call" or
// "api") whose customer route it is; none: the cloud client.
CallRoutePtr routeFrom(const QVariantMap& p) {
  for (const char* key : {"rpc", "call", "api"}) {
    const QVariant v = p.value(QString::fromLatin1(key));
    if (!v.isValid() || v.isNull()) continue;
    if (v.canConvert<CallRoutePtr>())
      if (CallRoutePtr r = v.value<CallRoutePtr>()) return r;
    if (v.canConvert<std::shared_ptr<const FinalQuestionApi>>())
      if (const auto a = v.value<std::shared_ptr<const FinalQuestionApi>>()) return a->customerRoute();
    if (v.canConvert<std::shared_ptr<FinalQuestionApi>>())
      if (const auto a = v.value<std::shared_ptr<FinalQuestionApi>>()) return a->customerRoute();
  }
  return cloudRoute();
}

}  // namespace ageing_screen_rows

namespace ar = ageing_screen_rows;
// Qualified, not brought in by using: in a unity batch a using here reaches the files after this one.
namespace ag = ageing_reply;

AgeingServices AgeingServices::defaults() {
  AgeingServices s;
  s.push = [](QString id, QVariantMap p) { Navigator::instance().open(id, p); };
  s.pop = [] { Navigator::instance().pop(); };
  s.openVoucher = &openVoucherThroughDoor;
  s.chooseAsOn = [](DialogHost* host, QString date, FinalDateApi* api) {
    FinalAsOnOptions o;
    o.api = api;
    return showFinalAsOnDateSelector(host, date, o);
  };
  return s;
}

AgeingState::AgeingState(QObject* parent)
    : ScreenState(parent),
      items_(new KeyedListModel<AgeingItem>({{"viewKey", &AgeingItem::key},
                                             {"kind", &AgeingItem::kind},
                                             {"title", &AgeingItem::title},
                                             {"subtitle", &AgeingItem::subtitle},
                                             {"value", &AgeingItem::value},
                                             {"detail", &AgeingItem::detail},
                                             {"fraction", &AgeingItem::fraction},
                                             {"accent", &AgeingItem::accent},
                                             {"tappable", &AgeingItem::tappable},
                                             {"strong", &AgeingItem::strong},
                                             {"target", &AgeingItem::target},
                                             {"journey", &AgeingItem::journey},
                                             {"party", &AgeingItem::party},
                                             {"asOn", &AgeingItem::asOn},
                                             {"amount", &AgeingItem::amount},
                                             {"cells", &AgeingItem::cells},
                                             {"links", &AgeingItem::links},
                                             {"colour", &AgeingItem::colour},
                                             {"amountsTop", &AgeingItem::amountsTop},
                                             {"rowHeight", &AgeingItem::rowHeight}},
                                            [](const AgeingItem& i) { return i.key; }, this)) {
  setLogPrefix(QStringLiteral("[AGEING] "));
  prepareTimer_.setSingleShot(true);
  prepareTimer_.setInterval(kPrepareDelayMs);
  connect(&prepareTimer_, &QTimer::timeout, this, &AgeingState::prepareTable);
}

AgeingState::~AgeingState() = default;

void AgeingState::open(const QVariantMap& p) { open(p, ar::routeFrom(p)); }

AgeingState::Inputs AgeingState::inputsOf(const QVariantMap& p) {
  Inputs i;
  i.company = ar::firstText(p, {"companyGuid"});
  i.from = ar::firstText(p, {"fromDate", "fromYmd"});
  i.to = ar::firstText(p, {"toDate", "toYmd"});
  i.ledger = ar::optionalText(p, "ledgerGuid");
  i.needsToday = ar::flag(p, {"needsToday", "endFromServer"});
  i.deferLoad = ar::flag(p, {"deferLoad"});
  i.reloadToken = p.value(QStringLiteral("reloadToken")).toLongLong();
  if (const QVariant n = p.value(QStringLiteral("netReceivable")); n.isValid() && !n.isNull())
    i.net = n.typeId() == QMetaType::QString ? Json(json::toStd(n.toString())) : Json(n.toDouble());
  return i;
}

void AgeingState::open(const QVariantMap& p, CallRoutePtr rpc) {
  rpc_ = orCloud(std::move(rpc));
  if (const QVariant d = p.value(QStringLiteral("dateApi")); d.canConvert<std::shared_ptr<FinalDateApi>>())
    dates_ = d.value<std::shared_ptr<FinalDateApi>>();
  inputs_ = inputsOf(p);
  embedded_ = ar::flag(p, {"embedded"});
  companyGuid_ = ar::firstText(p, {"companyGuid"});
  companyName_ = ar::firstText(p, {"companyName"});
  fromDate_ = ar::firstText(p, {"fromDate", "fromYmd"});
  toDate_ = screenToDate_ = ar::firstText(p, {"toDate", "toYmd"});
  ledgerGuid_ = ar::optionalText(p, "ledgerGuid");
  customer_ = ar::firstText(p, {"customer", "customerName"});
  initialBand_ = ar::optionalText(p, "initialBand");
  if (!initialBand_) initialBand_ = ar::optionalText(p, "band");
  selectedBand_ = initialBand_;
  if (const auto m = ar::optionalText(p, "method")) method_ = *m == u"tally_references" ? *m : QStringLiteral("fifo_adjusted");
  if (const auto c = ar::optionalText(p, "clock")) clock_ = *c == u"bill_date" ? *c : QStringLiteral("due_date");
  const bool showRows = ar::flag(p, {"showRows", "debtorRows"});
  columns_ = !ledgerGuid_ && (showRows || ar::flag(p, {"showColumns", "debtorsOnly"}));
  rows_ = !ledgerGuid_ && showRows;
  needsToday_ = ar::flag(p, {"needsToday", "endFromServer"});
  popAtInitialBand_ = ar::flag(p, {"popAtInitialBand"});
  fromDashboard_ = ar::flag(p, {"fromDashboard"});
  backLabel_ = ar::firstText(p, {"backLabel"});
  netReceivable_ = inputs_.net;
  if (const QVariant e = p.value(QStringLiteral("ageingEdges")); e.canConvert<QVariantList>() && !e.toList().isEmpty()) {
    std::vector<std::int64_t> edges;
    for (const QVariant& v : e.toList()) edges.push_back(v.toLongLong());
    edges_ = edges;
  }
  setShown(true);
  rebuild();
  if (!inputs_.deferLoad) load();
}

void AgeingState::update(const QVariantMap& p) {
  const Inputs was = inputs_;
  const Inputs now = inputsOf(p);
  inputs_ = now;
  const bool scope = was.company != now.company || was.needsToday != now.needsToday || was.from != now.from ||
                     was.to != now.to || was.ledger != now.ledger;
  if (now.deferLoad) {
    // The host's own figures are not ready: note the change and drop the read on its way.
    pendingReset_ = pendingReset_ || scope;
    dropRequest();
    return;
  }
  if (!scope && !pendingReset_ && !was.deferLoad && was.reloadToken == now.reloadToken && was.net == now.net) return;
  if (scope || pendingReset_) {
    datePicked_ = false;
    companyGuid_ = now.company;
    companyName_ = ar::firstText(p, {"companyName"});
    ledgerGuid_ = now.ledger;
    customer_ = ar::firstText(p, {"customer", "customerName"});
    fromDate_ = now.from;
    toDate_ = screenToDate_ = now.to;
    selectedBand_.reset();
  }
  pendingReset_ = false;
  needsToday_ = !datePicked_ && now.needsToday;
  netReceivable_ = now.net;
  load();
}

FinalDateApi& AgeingState::dateApi() {
  if (!dates_) dates_ = std::make_shared<FinalDateApi>(rpc_);
  return *dates_;
}

ageing_reply::AgeingSelection AgeingState::current() const {
  ageing_reply::AgeingSelection s;
  s.companyGuid = companyGuid_;
  s.fromDate = fromDate_;
  s.toDate = toDate_;
  s.method = method_;
  s.clock = clock_;
  s.band = selectedBand_;
  s.ledgerGuid = ledgerGuid_;
  s.edges = edges_;
  return s;
}

void AgeingState::load() {
  reply_.reset();
  billsShown_ = 5;
  settledOpen_ = false;
  launchAndLog(reload(), QStringLiteral("[AGEING] "));
}

QCoro::Task<Json> AgeingState::fetch() {
  const quint64 token = currentRequest();
  QPointer<AgeingState> self(this);
  if (needsToday_) {
    // The date reader's own state is used when it answers: held here, it outlives a page left meanwhile.
    dateApi();  // made on first use
    const std::shared_ptr<FinalDateApi> dates = dates_;
    auto job = dates->loadAsOn();
    const FinalDatePeriods periods = co_await std::move(job);
    // A newer read or the screen's end overtook this one: the base drops what comes back.
    if (!self || !self->isCurrent(token)) throw FormatError(QStringLiteral("Ageing read overtaken"));
    toDate_ = periods.referenceDate;
    if (fromDate_ > toDate_) fromDate_ = toDate_;
    needsToday_ = false;
  }
  selection_ = current();
  ++reads_;
  const CallRoutePtr route = rpc_;  // the route the call runs in outlives a page left meanwhile
  auto call = route->call(ageing_reply::kCallName, ageing_reply::request(selection_));
  co_return co_await std::move(call);
}

bool AgeingState::acceptReply(const Json& reply) {
  ageing_reply::AgeingCheck check;
  check.asked = selection_;
  check.netReceivable = netReceivable_;
  check.dashboardToDate = screenToDate_;
  check.columns = columns_;
  ageing_reply::validateReply(reply, check);
  reply_ = reply;
  measured_.clear();
  columnRows_[0] = {};
  columnRows_[1] = {};
  tipRows_.clear();
  tablePrepared_ = false;
  prepareTimer_.stop();
  // The column lists were checked with the reply when it was read for the table (or for a band of the company).
  columnsChecked_ = !selection_.ledgerGuid && (columns_ || (selection_.band && *selection_.band != ageing_reply::kOnAccount));
  return true;
}

QString AgeingState::failureText(const std::exception& error) {
  vlog::print(QStringLiteral("[AGEING] read failed: ") + QString::fromUtf8(error.what()));
  return QStringLiteral("Ageing could not be read.");
}

void AgeingState::statusSettled() {
  rebuild();
  schedulePrepare();
}

// Thousands of cells take longer than a frame: the table's lines of a new reply are made for both units
// once the frame showing it is out, so the first switch to the table, or of its unit, finds them made.
void AgeingState::schedulePrepare() {
  if (status() != Status::Loaded || !reply_ || design() != FullPage || ledgerGuid_ || selectedBand_) return;
  tablePrepared_ = false;
  preparePass_ = 0;
  // A run of new widths (a window resized) makes them once, at the last.
  prepareTimer_.start();
}

void AgeingState::prepareTable() {
  if (!reply_ || status() != Status::Loaded || ledgerGuid_ || selectedBand_) return;
  if (!columnsChecked_) {
    try {
      ageing_reply::validateColumns(ag::map(ag::at(*reply_, "answer")), companyGuid_);
      columnsChecked_ = true;
    } catch (const FormatError&) {
      // The switch to the table reads again.
      return;
    }
  }
  // The table's layout as the screen shows it now, so only the lines held change.
  const bool full = fullRupees_, restore = restorePending_, strip = stripShown_;
  const int first = firstBand_, inView = bandsInView_, count = bandCount_;
  const double firstWidth = firstWidth_, bandWidth = bandWidth_, area = bandArea_;
  fullRupees_ = preparePass_ == 0 ? full : !full;
  restorePending_ = false;
  try {
    std::vector<AgeingItem> scratch;
    columnView(scratch);
  } catch (const FormatError&) {
  }
  fullRupees_ = full;
  restorePending_ = restore;
  stripShown_ = strip;
  firstBand_ = first, bandsInView_ = inView, bandCount_ = count;
  firstWidth_ = firstWidth, bandWidth_ = bandWidth, bandArea_ = area;
  // The other unit in a later pass, a frame's work each.
  if (preparePass_++ == 0) {
    prepareTimer_.start();
    return;
  }
  tablePrepared_ = true;
}

void AgeingState::setTextScale(double s) {
  if (s == textScale_) return;
  textScale_ = s;
  const bool large = largeText();
  if (large != oneBand_) {
    // One band at a time keeps the band the strip was on; back at the table the strip returns there.
    if (large && stripShown_ && bandWidth_ > 0) {
      bandPosition_ = bandOffset_ / bandWidth_;
      firstBand_ = std::max(0, int(std::lround(bandPosition_)));
    } else if (!large) {
      restorePending_ = true;
    }
    oneBand_ = large;
  }
  rebuild();
}

QString AgeingState::title() const {
  if (selectedBand_) return ageing_reply::bandLabel(*selectedBand_, clock_);
  return ledgerGuid_ ? QStringLiteral("Ageing bands") : QStringLiteral("Debtors ageing");
}

QString AgeingState::backTooltip() const {
  if (!selectedBand_) return QStringLiteral("Back");
  if (popAtInitialBand_ && selectedBand_ == initialBand_) return backLabel_.isEmpty() ? QStringLiteral("Back") : backLabel_;
  return QStringLiteral("Back to ageing bands");
}

bool AgeingState::takeBack() {
  if (!selectedBand_ || (popAtInitialBand_ && selectedBand_ == initialBand_)) return false;
  selectedBand_.reset();
  load();
  return true;
}

QVariantMap AgeingState::pushed() const {
  QVariantMap p{{QStringLiteral("companyGuid"), companyGuid_}, {QStringLiteral("companyName"), companyName_},
                {QStringLiteral("fromDate"), fromDate_},       {QStringLiteral("toDate"), toDate_},
                {QStringLiteral("method"), method_},           {QStringLiteral("clock"), clock_},
                {QStringLiteral("rpc"), QVariant::fromValue(rpc_)}};
  if (dates_) p.insert(QStringLiteral("dateApi"), QVariant::fromValue(dates_));
  if (edges_) {
    QVariantList e;
    for (const std::int64_t v : *edges_) e << QVariant::fromValue(v);
    p.insert(QStringLiteral("ageingEdges"), e);
  }
  return p;
}

void AgeingState::openBand(const QString& band) {
  if (fromDashboard_ || embedded_ || !ledgerGuid_) {
    dateApi();  // the pushed screen shares it
    QVariantMap p = pushed();
    if (ledgerGuid_) p.insert(QStringLiteral("ledgerGuid"), *ledgerGuid_);
    if (!customer_.isEmpty()) p.insert(QStringLiteral("customer"), customer_);
    p.insert(QStringLiteral("initialBand"), band);
    p.insert(QStringLiteral("popAtInitialBand"), true);
    p.insert(QStringLiteral("backLabel"),
             fromDashboard_ || embedded_ ? QStringLiteral("Back to receivables") : QStringLiteral("Back to ageing report"));
    if (services_.push) services_.push(ScreenIds::receivablesAgeing, p);
    return;
  }
  selectedBand_ = band;
  load();
}

void AgeingState::openDebtor(const QString& ledgerGuid, const QString& band) {
  if (!reply_) return;
  QString name;
  for (const Json& row : ag::maps(ag::at(ag::map(ag::at(*reply_, "answer")), "export_rows")))
    if (ar::text(row, "ledger_guid") == ledgerGuid) name = ar::text(row, "customer");
  dateApi();
  QVariantMap p = pushed();
  p.insert(QStringLiteral("ledgerGuid"), ledgerGuid);
  p.insert(QStringLiteral("customer"), name);
  if (!band.isEmpty()) p.insert(QStringLiteral("initialBand"), band);
  p.insert(QStringLiteral("popAtInitialBand"), !band.isEmpty());
  p.insert(QStringLiteral("backLabel"), QStringLiteral("Back to debtor report"));
  if (services_.push) services_.push(ScreenIds::receivablesAgeing, p);
}

void AgeingState::openVoucher(const QString& voucherGuid) {
  if (openingVoucher_ || voucherGuid.isEmpty()) return;
  launchAndLog(voucher(voucherGuid), QStringLiteral("[AGEING] "));
}

QCoro::Task<void> AgeingState::voucher(QString voucherGuid) {
  const quint64 token = currentRequest();
  QPointer<AgeingState> self(this);
  openingVoucher_ = true;
  rebuild();
  const UniversalVoucherRequest request{companyGuid_, companyName_, voucherGuid};
  VoucherDrilldownOptions options;
  const CallRoutePtr route = rpc_;
  options.snapshotRpc = route;
  options.canPresent = [self, token] { return self && self->isCurrent(token); };
  options.load = std::make_shared<const VoucherDetailLoadFunction>(
      [route, self, token](UniversalVoucherRequest r) -> QCoro::Task<std::optional<VoucherDetail>> {
        auto job = route->call(QStringLiteral("getVoucherDetail"), VoucherDetailService::params(r));
        const Json reply = co_await std::move(job);
        const Json& v = ag::map(ag::at(reply, "voucher"));
        if (!self || self->currentRequest() != token || ar::text(v, "company_guid") != r.companyGuid ||
            ar::text(v, "voucher_guid") != r.voucherGuid)
          throw FormatError(QStringLiteral("Voucher identity differs"));
        co_return VoucherDetailService::fromPayload(reply, r);
      });
  std::exception_ptr failed;
  try {
    auto job = services_.openVoucher(QPointer<QObject>(this), request, std::move(options));
    co_await std::move(job);
  } catch (...) {
    failed = std::current_exception();
  }
  if (self) {
    openingVoucher_ = false;
    rebuild();
  }
  if (failed) std::rethrow_exception(failed);
}

void AgeingState::openSheet(const QString& action, int billRow) {
  launchAndLog(sheet(action, billRow), QStringLiteral("[AGEING] "));
}

QCoro::Task<void> AgeingState::sheet(QString action, int billRow) {
  if (!reply_ || !dialogs()) co_return;
  const std::vector<Json> rows = ag::maps(ag::at(ag::map(ag::at(*reply_, "bills")), "export_rows"));
  if (billRow < 0 || billRow >= int(rows.size())) co_return;
  const Json& row = rows[size_t(billRow)];
  // Every figure here was read with the reply, so building the sheet does not fail.
  const std::vector<ageing_texts::SheetLine> lines =
      action == u"tally" ? ageing_texts::tallyDifferenceLines(row) : ageing_texts::onAccountEntryLines(row);
  QVariantList view;
  for (const ageing_texts::SheetLine& l : lines)
    view << QVariantMap{{QStringLiteral("key"), l.key},         {QStringLiteral("kind"), int(l.kind)},
                        {QStringLiteral("title"), l.title},     {QStringLiteral("subtitle"), l.subtitle},
                        {QStringLiteral("value"), l.value},     {QStringLiteral("voucher"), l.voucher}};
  ModalRequest request;
  request.view = QUrl(QStringLiteral("qrc:/Velmora/Final/Receivables/AgeingEntriesSheet.qml"));
  request.properties = {{QStringLiteral("lines"), view}};
  QPointer<AgeingState> self(this);
  auto job = dialogs()->open(std::move(request));
  const std::optional<QVariant> picked = co_await std::move(job);
  if (!self || !isShown() || !picked || picked->toString().isEmpty()) co_return;
  openVoucher(picked->toString());
}

void AgeingState::tap(int row) {
  const auto& list = itemList();
  if (row < 0 || row >= int(list.size()) || !list[size_t(row)].tappable) return;
  const AgeingItem& i = list[size_t(row)];
  switch (i.kind) {
    case Band:
    case Apart: openBand(i.target); break;
    case Section:
    case Debtor: openDebtor(i.target, i.band); break;
    case Bill: openVoucher(i.target); break;
    case Toggle:
      if (i.target == u"others") toggleOthers();
      else if (i.target == u"settled") toggleSettled();
      else toggleReconcile();
      break;
    case More: loadMore(); break;
    case Period: choosePeriod(); break;
    default: break;
  }
}

void AgeingState::chooseView(int v) {
  columns_ = v == Columns || v == Rows;
  rows_ = v == Rows;
  if (columns_ && reply_ && status() == Status::Loaded && !columnsChecked_) {
    try {
      ageing_reply::validateColumns(ag::map(ag::at(*reply_, "answer")), companyGuid_);
      columnsChecked_ = true;
    } catch (const FormatError&) {
      load();
      return;
    }
  }
  rebuild();
}

namespace ageing_screen_rows {
struct Choice {
  QString key, label, value, subtitle;
};

// The sheet's pick through the page's dialog host; none when dismissed.
QCoro::Task<std::optional<QString>> pick(DialogHost* host, QString title, std::vector<Choice> choices, QString current) {
  if (!host) co_return std::nullopt;
  QVariantList options;
  for (const Choice& c : choices)
    options << QVariantMap{{QStringLiteral("key"), c.key}, {QStringLiteral("label"), c.label},
                           {QStringLiteral("value"), c.value}, {QStringLiteral("subtitle"), c.subtitle}};
  ModalRequest request;
  request.view = QUrl(QStringLiteral("qrc:/Velmora/Final/Receivables/AgeingChoiceSheet.qml"));
  request.properties = {{QStringLiteral("title"), title}, {QStringLiteral("options"), options},
                        {QStringLiteral("current"), current}};
  auto job = host->open(std::move(request));
  const std::optional<QVariant> answer = co_await std::move(job);
  if (!answer || answer->toString().isEmpty()) co_return std::nullopt;
  co_return answer->toString();
}
}  // namespace ageing_screen_rows

void AgeingState::chooseMethod() { launchAndLog(pickMethod(), QStringLiteral("[AGEING] ")); }
void AgeingState::chooseBasis() { launchAndLog(pickBasis(), QStringLiteral("[AGEING] ")); }
void AgeingState::choosePeriod() { launchAndLog(pickPeriod(), QStringLiteral("[AGEING] ")); }

QCoro::Task<void> AgeingState::pickMethod() {
  QPointer<AgeingState> self(this);
  auto job = ar::pick(dialogs(), QStringLiteral("Bill matching"),
                      {{QStringLiteral("ageing-method-oldest"), QStringLiteral("Oldest bills first"), QStringLiteral("fifo_adjusted"), {}},
                       {QStringLiteral("ageing-method-references"), QStringLiteral("Tally bill references"),
                        QStringLiteral("tally_references"), {}}},
                      method_);
  const std::optional<QString> picked = co_await std::move(job);
  if (!self || !isShown() || !picked || *picked == method_) co_return;
  method_ = *picked;
  selectedBand_.reset();
  load();
}

QCoro::Task<void> AgeingState::pickBasis() {
  QPointer<AgeingState> self(this);
  auto job = ar::pick(dialogs(), QStringLiteral("Age measured from"),
                      {{QStringLiteral("ageing-basis-due-date"), QStringLiteral("Payment due date"), QStringLiteral("due_date"),
                        QStringLiteral("Days past due. If no credit terms are recorded, age is counted from the bill date. "
                                       "Bills not yet due stay separate.")},
                       {QStringLiteral("ageing-basis-bill-date"), QStringLiteral("Bill date"), QStringLiteral("bill_date"),
                        QStringLiteral("Days since the bill was raised, even if not yet due.")}},
                      clock_);
  const std::optional<QString> picked = co_await std::move(job);
  if (!self || !isShown() || !picked || *picked == clock_) co_return;
  clock_ = *picked;
  selectedBand_.reset();
  load();
}

QCoro::Task<void> AgeingState::pickPeriod() {
  QPointer<AgeingState> self(this);
  if (!services_.chooseAsOn) co_return;
  auto job = services_.chooseAsOn(dialogs(), toDate_, &dateApi());
  const std::optional<QString> picked = co_await std::move(job);
  if (!self || !isShown() || !picked) co_return;
  datePicked_ = true;
  needsToday_ = false;
  if (*picked == toDate_) co_return;
  toDate_ = *picked;
  if (fromDate_ > toDate_) fromDate_ = toDate_;
  load();
}

void AgeingState::toggleReconcile() {
  reconcileOpen_ = !reconcileOpen_;
  rebuild();
}

void AgeingState::loadMore() {
  billsShown_ += 10;
  rebuild();
}

QString AgeingState::infoText() const {
  if (!reply_) return {};
  QStringList parts;
  if (const Json& e = ag::at(*reply_, "method_explanation"); e.is_string()) parts << json::toQString(e.get<std::string>());
  const Json part = selectedBand_ ? ag::map(ag::at(*reply_, "bills")) : ag::map(ag::at(*reply_, "answer"));
  const Json& outputs = ag::map(ag::at(ag::map(ag::at(part, "metadata")), "outputs"));
  static const char* const bandsLevel[] = {"totals.gross_open_bills", "totals.unapplied_credits", "totals.net_receivable",
                                          "totals.band_amounts.*", "totals.band_counts.*"};
  static const char* const billsLevel[] = {"selection_totals.amount", "selection_totals.bill_count", "rows[].amount",
                                          "rows[].bill_age_days", "rows[].overdue_days"};
  for (const char* key : selectedBand_ ? billsLevel : bandsLevel)
    if (const Json& m = ag::at(ag::map(ag::at(outputs, key)), "meaning"); m.is_string()) parts << json::toQString(m.get<std::string>());
  return parts.isEmpty() ? QStringLiteral("Explanation unavailable.") : parts.join(QStringLiteral("\n\n"));
}

void AgeingState::showInfo() {
  if (!reply_) return;
  launchAndLog(Navigator::instance().showNotice(QStringLiteral("About ageing"), infoText()), QStringLiteral("[AGEING] "));
}

// ---- the content ---------------------------------------------------------------------------------------

void AgeingState::setDebtorSearch(const QString& s) {
  if (s == search_) return;
  search_ = s;
  rebuild();
}

void AgeingState::rebuild() {
  // A reading for another date, matching or basis is a fresh table: its search starts empty.
  if (searchKey_ != viewKey()) {
    // The table's own choices last as long as its reading.
    search_.clear();
    fullRupees_ = othersOpen_ = false;
    firstBand_ = 0;
    searchKey_ = viewKey();
  }
  std::vector<AgeingItem> out;
  if (status() == Status::Loaded && reply_ && design() != FullPage) {
    try {
      if (design() == PencilCard) {
        pencilSummary(out);
      } else {
        out.push_back({QStringLiteral("ageing-change-period"), Period, QStringLiteral("Ageing as on ") + ageing_texts::date(toDate_), {},
                       QStringLiteral("Change"), {}, 0, false, true});
        summary(out);
      }
    } catch (const FormatError&) {
      out.clear();
      out.push_back({QStringLiteral("ageing-unreadable"), Empty, QStringLiteral("Amount unavailable")});
    }
  } else if (status() == Status::Loaded && reply_) {
    if (!ledgerGuid_) out.push_back({QStringLiteral("ageing-company"), Line, companyName_});
    if (!customer_.isEmpty()) out.push_back({QStringLiteral("ageing-customer"), Line, customer_});
    out.push_back({QStringLiteral("ageing-change-period"), Period,
                   (columns_ && !selectedBand_ ? QStringLiteral("As on ") : QStringLiteral("Ageing as on ")) +
                       ageing_texts::date(toDate_),
                   {}, QStringLiteral("Change"), {}, 0, false, true});
    if (!ledgerGuid_ && !selectedBand_) out.push_back({QStringLiteral("ageing-view"), Chips});
    try {
      if (!selectedBand_) {
        if (columns_ && !ledgerGuid_) debtorFrame(out);
        if (rows_ && !ledgerGuid_) debtorDetails(out);
        else if (columns_ && !ledgerGuid_) columnView(out);
        else summary(out);
      } else if (*selectedBand_ == ageing_reply::kOnAccount) {
        onAccount(out);
      } else if (!ledgerGuid_) {
        bandDebtors(out);
      } else {
        bills(out);
      }
    } catch (const FormatError&) {
      // The read checks every figure shown; one that still does not read leaves the level empty.
      out.push_back({QStringLiteral("ageing-unreadable"), Empty, QStringLiteral("Amount unavailable")});
    }
  }
  items_->setRows(std::move(out));
  Q_EMIT frameChanged();
  Q_EMIT tableChanged();
}

void AgeingState::summary(std::vector<AgeingItem>& out) const {
  const Json& answer = ag::map(ag::at(*reply_, "answer"));
  const Json& totals = ag::map(ag::at(answer, "totals"));
  const Json& amounts = ag::at(totals, "band_amounts");
  const bool partial = ar::text(answer, "state") == u"partial";
  const std::vector<QString> apart = ar::apartShown(totals);
  const Json& sale = ag::at(totals, "sale_open_bills");
  const Json& open = sale.is_null() ? ag::at(totals, "gross_open_bills") : sale;
  out.push_back({QStringLiteral("ageing-open-bills"), Hero, QStringLiteral("Open bills"), {},
                 QbMoney::compact(ageing_reply::amount(open)), ar::exact(open)});
  for (const QString& b : apart) {
    const QString money = ar::exact(ag::at(amounts, b.toStdString().c_str()));
    out.push_back({QStringLiteral("ageing-apart-") + b, Apart,
                   b == ageing_reply::kOwnBranches ? QStringLiteral("Your own branches ") + money + QStringLiteral(" · not customers")
                                                   : QStringLiteral("Not from sales · money you paid ") + money,
                   {}, {}, {}, 0, false, true, false, b});
  }
  out.push_back({QStringLiteral("ageing-scope"), Caption, ageing_texts::scopeLine(toDate_)});
  if (partial)
    out.push_back({QStringLiteral("ageing-partial"), Note,
                   QStringLiteral("Some bill balances do not match their ledger closing. Check the supporting bills.")});
  out.push_back({QStringLiteral("ageing-controls"), Controls, QStringLiteral("Age measured from"), QStringLiteral("Bill matching"),
                 ageing_texts::basisName(clock_), ageing_texts::matching(method_)});
  out.push_back({QStringLiteral("ageing-bands-heading"), Heading,
                 clock_ == u"due_date" ? QStringLiteral("Days past due") : QStringLiteral("Days since bill date"), {},
                 ledgerGuid_ ? QStringLiteral("Tap a band for bills") : QStringLiteral("Tap a band for debtors")});
  std::vector<std::pair<QString, double>> shown;
  double scale = 0;
  for (const Json& b : ag::at(totals, "bands")) {
    const QString key = json::textForm(b);
    if (std::find(apart.begin(), apart.end(), key) != apart.end()) continue;
    const double a = ageing_reply::amount(ag::at(amounts, key.toStdString().c_str()));
    if (a <= 0) continue;
    shown.emplace_back(key, a);
    scale = std::max(scale, a);
  }
  const Json& counts = ag::at(totals, "band_counts");
  for (const auto& [key, a] : shown) {
    const std::string k = key.toStdString();
    QString detail;
    if (key == ageing_reply::kOnAccount && !ag::at(totals, "on_account_unpaid").is_null())
      detail = QbMoney::compact(ageing_reply::amount(ag::at(totals, "on_account_unpaid"))) + QStringLiteral(" still unpaid");
    const bool neutral = key == u"Not due" || key == ageing_reply::kOnAccount;
    out.push_back({QStringLiteral("ageing-band-") + key, Band, ageing_reply::bandLabel(key, clock_),
                   ageing_texts::countLabel(key, ar::integer(ag::at(counts, k.c_str()))), QbMoney::compact(a),
                   QbMoney::exact(a) + (detail.isEmpty() ? QString() : QStringLiteral("\n") + detail), scale > 0 ? a / scale : 0,
                   !neutral, true, false, key});
  }
  if (shown.empty()) out.push_back({QStringLiteral("ageing-no-bands"), Empty, QStringLiteral("No open bills in this period.")});
  out.push_back({QStringLiteral("ageing-bars-note"), Caption, QStringLiteral("Bars use the same rupee scale. Empty bands are hidden.")});
  out.push_back({QStringLiteral("ageing-reconciliation"), Toggle, QStringLiteral("How open bills reconcile"), {},
                 reconcileOpen_ ? QStringLiteral("▾") : QStringLiteral("▸"), {}, 0, false, true});
  if (!reconcileOpen_) return;
  if (!apart.empty()) {
    out.push_back({QStringLiteral("ageing-tie-sales"), Tie, QStringLiteral("Open bills from sales"), {}, ar::exact(sale)});
    for (const QString& b : apart)
      out.push_back({QStringLiteral("ageing-tie-") + b, Tie,
                     b == ageing_reply::kOwnBranches ? QStringLiteral("Your own branches") : QStringLiteral("Money you paid"), {},
                     ar::exact(ag::at(amounts, b.toStdString().c_str()))});
  } else {
    out.push_back({QStringLiteral("ageing-tie-open"), Tie, QStringLiteral("Open bills"), {}, ar::exact(ag::at(totals, "gross_open_bills"))});
  }
  out.push_back({QStringLiteral("ageing-tie-credits"), Tie,
                 partial ? QStringLiteral("Unapplied credits") : QStringLiteral("Less: unapplied credits"), {},
                 ar::exact(ag::at(totals, "unapplied_credits"))});
  const double net = ageing_reply::amount(ag::at(totals, "net_receivable"));
  const QString label = net < 0 ? (partial ? QStringLiteral("Ledger net credit balance") : QStringLiteral("Net credit balance"))
                                : (partial ? QStringLiteral("Ledger net receivable") : QStringLiteral("Net receivable"));
  out.push_back({QStringLiteral("ageing-tie-net"), Tie, label, {}, QbMoney::exact(net), {}, 0, false, false, true});
}

// The receivables home's card: the two choices, the as-on line, a row per band above 0 in its colour, the apart
// lines and the reconciliation, always open.
void AgeingState::pencilSummary(std::vector<AgeingItem>& out) const {
  const Json& answer = ag::map(ag::at(*reply_, "answer"));
  const Json& totals = ag::map(ag::at(answer, "totals"));
  const Json& amounts = ag::at(totals, "band_amounts");
  const Json& counts = ag::at(totals, "band_counts");
  const bool partial = ar::text(answer, "state") == u"partial";
  const std::vector<QString> apart = ar::apartShown(totals);
  out.push_back({QStringLiteral("ageing-controls"), Controls, QStringLiteral("Age from"), QStringLiteral("Matching"),
                 clock_ == u"due_date" ? QStringLiteral("Due date") : QStringLiteral("Bill date"), ageing_texts::matching(method_)});
  out.push_back({QStringLiteral("ageing-change-period"), Period,
                 QStringLiteral("As on ") + ageing_texts::date(toDate_) + QStringLiteral(" · including GST · tap a band for its bills"), {},
                 QStringLiteral("Change"), {}, 0, false, true});
  if (partial)
    out.push_back({QStringLiteral("ageing-partial"), Note,
                   QStringLiteral("Some bill balances do not match their ledger closing. Check the supporting bills.")});
  QStringList ordinary;
  if (const Json& bands = ag::at(totals, "bands"); bands.is_array())
    for (const Json& b : bands)
      if (const QString key = json::textForm(b); std::find(apart.begin(), apart.end(), key) == apart.end()) ordinary << key;
  std::vector<std::pair<QString, double>> shown;
  double largest = 0;
  for (const QString& key : ordinary) {
    const double a = ageing_reply::amount(ag::at(amounts, key.toStdString().c_str()));
    if (a <= 0) continue;
    shown.emplace_back(key, a);
    if (a > largest) largest = a;
  }
  for (const auto& [key, a] : shown) {
    AgeingItem row{QStringLiteral("ageing-band-") + key, Band, ageing_reply::bandLabel(key, clock_),
                   ageing_texts::countLabel(key, ar::integer(ag::at(counts, key.toStdString().c_str()))), QbMoney::compact(a),
                   QbMoney::exact(a), largest > 0 ? a / largest : 0, true, true, false, key};
    row.colour = ageing_texts::pencilBandColour(key, ordinary);
    out.push_back(std::move(row));
  }
  if (shown.empty()) out.push_back({QStringLiteral("ageing-no-bands"), Empty, QStringLiteral("No open bills in this period.")});
  for (const QString& b : apart) {
    const QString money = ar::exact(ag::at(amounts, b.toStdString().c_str()));
    out.push_back({QStringLiteral("ageing-apart-") + b, Apart,
                   b == ageing_reply::kOwnBranches ? QStringLiteral("Your own branches ") + money + QStringLiteral(" · not customers")
                                                   : QStringLiteral("Not from sales · money you paid ") + money,
                   {}, {}, {}, 0, false, true, false, b});
  }
  out.push_back({QStringLiteral("ageing-reconciliation"), Heading, QStringLiteral("How open bills reconcile")});
  if (!apart.empty()) {
    out.push_back({QStringLiteral("ageing-tie-sales"), Tie, QStringLiteral("Open bills from sales"), {}, ar::exact(ag::at(totals, "sale_open_bills"))});
    for (const QString& b : apart)
      out.push_back({QStringLiteral("ageing-tie-") + b, Tie,
                     b == ageing_reply::kOwnBranches ? QStringLiteral("Your own branches") : QStringLiteral("Money you paid"), {},
                     ar::exact(ag::at(amounts, b.toStdString().c_str()))});
  } else {
    out.push_back({QStringLiteral("ageing-tie-open"), Tie, QStringLiteral("Open bills"), {}, ar::exact(ag::at(totals, "gross_open_bills"))});
  }
  out.push_back({QStringLiteral("ageing-tie-credits"), Tie,
                 partial ? QStringLiteral("Unapplied credits") : QStringLiteral("Less: unapplied credits"), {},
                 ar::exact(ag::at(totals, "unapplied_credits"))});
  const double net = ageing_reply::amount(ag::at(totals, "net_receivable"));
  out.push_back({QStringLiteral("ageing-tie-net"), Tie,
                 net < 0 ? (partial ? QStringLiteral("Ledger net credit balance") : QStringLiteral("Net credit balance"))
                         : (partial ? QStringLiteral("Ledger net receivable") : QStringLiteral("Net receivable")),
                 {}, QbMoney::exact(net), {}, 0, false, false, true});
}

// Above both debtor tables: the open amounts with the ledger and bill counts, the apart lines, the partial
// sentence and the compact age and matching buttons.
void AgeingState::debtorFrame(std::vector<AgeingItem>& out) const {
  const Json& answer = ag::map(ag::at(*reply_, "answer"));
  const Json& totals = ag::map(ag::at(answer, "totals"));
  const Json& amounts = ag::at(totals, "band_amounts");
  const Json& sale = ag::at(totals, "sale_open_bills");
  const Json& open = sale.is_null() ? ag::at(totals, "gross_open_bills") : sale;
  out.push_back({QStringLiteral("ageing-debtors-open"), Hero, QStringLiteral("Open amounts"),
                 QString::number(ar::integer(ag::at(answer, "full_source_count"))) + QStringLiteral(" ledgers\n") +
                     QString::number(ar::integer(ag::at(totals, "open_bill_count"))) + QStringLiteral(" open bills\nIncluding GST"),
                 QbMoney::compact(ageing_reply::amount(open)), QbMoney::exactText(open)});
  for (const QString& b : ar::apartShown(totals)) {
    const QString money = ar::exact(ag::at(amounts, b.toStdString().c_str()));
    out.push_back({QStringLiteral("ageing-apart-") + b, Apart,
                   b == ageing_reply::kOwnBranches ? QStringLiteral("Your own branches ") + money + QStringLiteral(" · not customers")
                                                   : QStringLiteral("Not from sales · money you paid ") + money,
                   {}, {}, {}, 0, false, true, false, b});
  }
  if (ar::text(answer, "state") == u"partial")
    out.push_back({QStringLiteral("ageing-partial"), Note,
                   QStringLiteral("Some bill balances do not match their ledger closing. Check the supporting bills.")});
  out.push_back({QStringLiteral("ageing-controls"), Controls, {}, {},
                 clock_ == u"due_date" ? QStringLiteral("Age: due date") : QStringLiteral("Age: bill date"),
                 method_ == u"fifo_adjusted" ? QStringLiteral("Match: oldest first") : QStringLiteral("Match: Tally refs")});
}

void AgeingState::bandDebtors(std::vector<AgeingItem>& out) const {
  const Json& answer = ag::map(ag::at(*reply_, "answer"));
  const Json& totals = ag::map(ag::at(answer, "totals"));
  const std::string band = selectedBand_->toStdString();
  const Json& list = ag::at(ag::at(ag::map(ag::at(totals, "column_view")), "band_ledger_guids"), band.c_str());
  std::map<QString, Json> rows;
  for (const Json& row : ag::maps(ag::at(answer, "export_rows"))) rows.emplace(ar::text(row, "ledger_guid"), row);
  out.push_back({QStringLiteral("ageing-band-debtors-heading"), Hero, QStringLiteral("Debtors in this band"), {},
                 QbMoney::exactText(ag::at(ag::at(totals, "band_amounts"), band.c_str())),
                 QString::number(list.is_array() ? list.size() : 0) + QStringLiteral(" debtors · including GST")});
  out.push_back({QStringLiteral("ageing-basis"), Caption, ageing_texts::basisLine(clock_, method_)});
  int n = 0;
  if (list.is_array())
    for (const Json& g : list) {
      const auto it = rows.find(json::textForm(g));
      if (it == rows.end()) continue;
      const Json& row = it->second;
      ++n;
      out.push_back({QStringLiteral("ageing-band-debtor-") + it->first, Debtor, ar::text(row, "customer"),
                     ageing_texts::countLabel(*selectedBand_, ar::integer(ag::at(ag::at(row, "band_counts"), band.c_str()))),
                     OnbFmt::moneyText(ag::at(ag::at(row, "band_amounts"), band.c_str()), true), {}, 0, false, true, false, it->first,
                     *selectedBand_});
    }
  if (n == 0) out.push_back({QStringLiteral("ageing-no-debtors"), Empty, QStringLiteral("No debtors in this band.")});
}

void AgeingState::bills(std::vector<AgeingItem>& out) const {
  const Json& answer = ag::map(ag::at(*reply_, "answer"));
  const Json& bills = ag::map(ag::at(*reply_, "bills"));
  const Json& totals = ag::map(ag::at(bills, "selection_totals"));
  const qint64 count = ar::integer(ag::at(totals, "bill_count"));
  out.push_back({QStringLiteral("ageing-bills-heading"), Hero,
                 QString::number(count) + (count == 1 ? QStringLiteral(" open bill") : QStringLiteral(" open bills")), {},
                 ar::exact(ag::at(totals, "amount")), ageing_texts::scopeLine(toDate_)});
  out.push_back({QStringLiteral("ageing-basis"), Caption, ageing_texts::basisLine(clock_, method_)});
  if (ar::text(answer, "state") == u"partial")
    out.push_back({QStringLiteral("ageing-partial"), Note, QStringLiteral("Some bill balances do not match their ledger closing.")});
  const std::vector<Json> rows = ag::maps(ag::at(bills, "export_rows"));
  const size_t shown = std::min(rows.size(), size_t(billsShown_));
  for (size_t i = 0; i < shown; ++i) {
    const Json& row = rows[i];
    if (ag::at(row, "on_account") == Json(true)) {
      out.push_back(onAccountRow(row, int(i)));
      continue;
    }
    const QString guid = ar::text(row, "voucher_guid");
    QStringList lines{ageing_texts::billAgeLabel(row, clock_)};
    const Json& nothing = ag::at(row, "customer_nothing_to_collect");
    const Json& waiting = ag::at(row, "customer_waiting");
    if (nothing.is_boolean() && nothing.get<bool>() && !waiting.is_null() && ageing_reply::amount(waiting) > 0.004)
      lines << QStringLiteral("Nothing to collect · ") + ar::exact(waiting) +
                   (ar::text(row, "customer_waiting_source") == u"money" ? QStringLiteral(" paid") : QStringLiteral(" in his favour")) +
                   QStringLiteral(", not yet matched to these bills in Tally");
    if (const Json& off = ag::at(row, "billwise_off"); off.is_boolean() && off.get<bool>())
      lines << QStringLiteral("Bill-wise is off in Tally for this customer · computed by oldest payment first");
    if (guid.isEmpty()) lines << QStringLiteral("Source voucher not available");
    const QString detail = lines.join(u'\n');
    out.push_back({QStringLiteral("ageing-bill-") + ar::text(row, "ledger_guid") + u'-' + ar::text(row, "reference") + u'-' +
                       QString::number(i),
                   Bill, ageing_texts::billLabel(row),
                   (ledgerGuid_ ? QString() : ar::text(row, "customer") + QStringLiteral(" · ")) + QStringLiteral("Bill: ") +
                       ageing_texts::date(ar::text(row, "bill_date")),
                   ar::exact(ag::at(row, "amount")), detail, 0, false, !guid.isEmpty() && !openingVoucher_, false, guid});
    if (const QVariantMap note = tallyNote(row, int(i)); !note.isEmpty()) out.back().links << note;
    if (const Json& journey = ag::at(row, "due_date_journey"); journey.is_object()) {
      AgeingItem& b = out.back();
      b.journey = json::toQString(journey.dump());
      b.party = ar::text(row, "customer");
      b.asOn = ar::text(journey, "as_on");
      b.amount = ar::text(row, "amount");
    }
  }
  if (rows.empty()) out.push_back({QStringLiteral("ageing-no-bills"), Empty, QStringLiteral("No bills in this band.")});
  out.push_back({QStringLiteral("ageing-showing"), Caption,
                 QStringLiteral("Showing ") + QString::number(shown) + QStringLiteral(" of ") + QString::number(rows.size()) +
                     QStringLiteral(" bills")});
  if (shown < rows.size())
    out.push_back({QStringLiteral("ageing-load-more"), More, QStringLiteral("Load more bills"), {}, {}, {}, 0, false, true});
}

void AgeingState::toggleSettled() {
  settledOpen_ = !settledOpen_;
  rebuild();
}

namespace {
// A figure the stand-in or an older server may leave out reads as none; one that is there must read.
double figure(const Json& v) { return v.is_null() ? 0 : ageing_reply::amount(v); }
QString customers(qint64 n) { return QString::number(n) + (n == 1 ? QStringLiteral(" customer") : QStringLiteral(" customers")); }
}  // namespace

void AgeingState::onAccount(std::vector<AgeingItem>& out) const {
  const Json& answer = ag::map(ag::at(*reply_, "answer"));
  const Json& totals = ag::map(ag::at(answer, "totals"));
  const Json& bills = ag::map(ag::at(*reply_, "bills"));
  const Json& sel = ag::map(ag::at(bills, "selection_totals"));
  const std::vector<Json> rows = ag::maps(ag::at(bills, "export_rows"));
  std::vector<const Json*> unpaid, settled;
  for (const Json& r : rows) (ag::at(r, "nothing_unpaid") == Json(true) ? settled : unpaid).push_back(&r);

  const double still = figure(ag::at(totals, "on_account_unpaid"));
  if (still <= 0.004)
    out.push_back({QStringLiteral("ageing-on-account-unpaid"), Hero, QStringLiteral("Still unpaid"), {}, {},
                   QStringLiteral("Nothing unpaid in On Account")});
  else
    out.push_back({QStringLiteral("ageing-on-account-unpaid"), Hero, QStringLiteral("Still unpaid"), {}, QbMoney::compact(still),
                   QbMoney::exact(still)});
  if (const qint64 n = ageing_texts::count(ag::at(totals, "on_account_unpaid_customers")); n > 0)
    out.push_back({QStringLiteral("ageing-on-account-from"), Caption, QStringLiteral("from ") + customers(n)});
  out.push_back({QStringLiteral("ageing-on-account-how"), Line, QStringLiteral("How we get there"), {}, {}, {}, 0, false, false, true});
  const qint64 inBand = ageing_texts::count(ag::at(sel, "bill_count"));
  const qint64 differs = ageing_texts::count(ag::at(totals, "on_account_tally_differs"));
  QStringList unlisted;
  if (const Json& names = ag::at(totals, "on_account_tally_differs_unlisted"); names.is_array())
    for (const Json& n : names) unlisted << json::textForm(n);
  int tie = 0;
  auto tieRow = [&](const QString& label, double v, bool strong = false) {
    out.push_back({QStringLiteral("ageing-on-account-tie-") + QString::number(tie++), Recon, label, {}, QbMoney::exact(v), {}, 0,
                   false, false, strong});
  };
  const double velmora = ageing_reply::amount(ag::at(sel, "amount"));
  if (differs + unlisted.size() < 1) {
    tieRow(QStringLiteral("On Account in Tally (") + customers(inBand) + u')', velmora);
  } else {
    tieRow(QStringLiteral("On Account in Tally (") + customers(ageing_texts::count(ag::at(totals, "on_account_in_tally_customers"))) + u')',
           figure(ag::at(totals, "on_account_in_tally")));
    if (const double less = figure(ag::at(totals, "on_account_read_apart_less")); less > 0.004)
      tieRow(QStringLiteral("Less: bounced cheques and money that went back out"), less);
    if (const double add = figure(ag::at(totals, "on_account_read_apart_add")); add > 0.004)
      tieRow(QStringLiteral("Add: bounced cheques Tally counts as paid"), add);
    tieRow(QStringLiteral("On Account in Velmora (") + customers(inBand) + u')', velmora);
  }
  tieRow(QStringLiteral("Less: receipts and credits set against it"), figure(ag::at(totals, "on_account_covered")));
  tieRow(QStringLiteral("Still unpaid"), still, true);
  if (differs > 0)
    out.push_back({QStringLiteral("ageing-on-account-differs"), Note,
                   QStringLiteral("For ") + customers(differs) +
                       QStringLiteral(" Tally shows a different On Account figure, because Velmora leaves a bounced cheque or money "
                                      "that went back out; their rows say why.")});
  if (!unlisted.isEmpty())
    out.push_back({QStringLiteral("ageing-on-account-differs-unlisted"), Note,
                   QStringLiteral("Tally also shows On Account for ") +
                       (unlisted.size() == 1 ? QStringLiteral("1 more customer")
                                             : QString::number(unlisted.size()) + QStringLiteral(" more customers")) +
                       QStringLiteral(": ") + unlisted.join(QStringLiteral(", ")) +
                       QStringLiteral(". Velmora leaves out the bounced cheque or money that went back out, which leaves nothing owed "
                                      "in On Account here, so ") +
                       (unlisted.size() == 1 ? QStringLiteral("that customer is") : QStringLiteral("they are")) +
                       QStringLiteral(" not listed.")});
  out.push_back({QStringLiteral("ageing-scope"), Caption, ageing_texts::scopeLine(toDate_)});
  out.push_back({QStringLiteral("ageing-basis"), Caption, ageing_texts::basisLine(clock_, method_)});
  if (ar::text(answer, "state") == u"partial")
    out.push_back({QStringLiteral("ageing-partial"), Note, QStringLiteral("Some bill balances do not match their ledger closing.")});
  if (rows.empty()) {
    out.push_back({QStringLiteral("ageing-no-bills"), Empty, QStringLiteral("No customers in this band.")});
    return;
  }
  if (!unpaid.empty()) {
    const size_t shown = std::min(unpaid.size(), size_t(billsShown_));
    out.push_back({QStringLiteral("ageing-on-account-unpaid-heading"), Heading,
                   QStringLiteral("Unpaid · ") + QString::number(unpaid.size())});
    for (size_t i = 0; i < shown; ++i) out.push_back(onAccountRow(*unpaid[i], int(unpaid[i] - rows.data())));
    out.push_back({QStringLiteral("ageing-on-account-showing"), Caption,
                   QStringLiteral("Showing ") + QString::number(shown) + QStringLiteral(" of ") + QString::number(unpaid.size()) +
                       QStringLiteral(" customers")});
    if (shown < unpaid.size())
      out.push_back({QStringLiteral("ageing-load-more"), More, QStringLiteral("Load more customers"), {}, {}, {}, 0, false, true});
  }
  if (!settled.empty()) {
    const bool open = settledOpen_ || unpaid.empty();
    out.push_back({QStringLiteral("ageing-on-account-nothing-unpaid"), Toggle,
                   QStringLiteral("Nothing unpaid · ") + QString::number(settled.size()), {}, open ? QStringLiteral("⌃") : QStringLiteral("⌄"),
                   {}, 0, false, true, false, QStringLiteral("settled")});
    out.push_back({QStringLiteral("ageing-on-account-settled-note"), Caption,
                   QStringLiteral("Their receipts or bills, not set against a bill in Tally, cover all of their On Account.")});
    if (open)
      for (const Json* r : settled) out.push_back(onAccountRow(*r, int(r - rows.data())));
  }
}

AgeingItem AgeingState::onAccountRow(const Json& row, int index) const {
  const QString guid = ar::text(row, "ledger_guid");
  const bool nothing = ag::at(row, "nothing_unpaid") == Json(true);
  const double balance = figure(ag::at(row, "party_balance"));
  const double unpaid = figure(ag::at(row, "on_account_unpaid"));
  const double dated = figure(ag::at(row, "dated_bills"));
  const Json& against = ag::map(ag::at(row, "on_account_against"));
  const qint64 kept = ageing_texts::count(ag::at(against, "count"));
  const qint64 debits = ageing_texts::count(ag::at(row, "on_account_debit_count"));
  const QString label = ag::at(row, "tally_difference").is_object() ? QStringLiteral("On Account in Velmora")
                                                                 : QStringLiteral("On Account in Tally");
  const QString makeup = ag::at(row, "on_account_opening_only") == Json(true)
                             ? QStringLiteral("opening balance")
                             : QString::number(debits) + (debits == 1 ? QStringLiteral(" entry") : QStringLiteral(" entries"));
  const QString keptLine = kept == 0 ? QString()
                                     : QString::number(kept) + u' ' + ageing_texts::keptApartNoun(ar::text(against, "source"), kept) +
                                           u' ' + QbMoney::exact(figure(ag::at(against, "amount")));
  const QString own = QbMoney::exact(ageing_reply::amount(ag::at(row, "amount")));
  QStringList lines;
  QString value;
  if (nothing) {
    lines << (balance < -0.004  ? QStringLiteral("Nothing unpaid · paid ") + QbMoney::exact(figure(ag::at(row, "paid_more_than_owes"))) +
                                      QStringLiteral(" more than he owes")
              : balance > 0.004 ? QStringLiteral("Nothing unpaid in On Account · owes ") + QbMoney::exact(balance) + QStringLiteral(" in all")
                                : QStringLiteral("Nothing unpaid · evens out, not yet matched in Tally"));
  } else {
    value = QbMoney::exact(unpaid);
  }
  if (keptLine.isEmpty()) {
    lines << label + u' ' + own + QStringLiteral(" (") + makeup + u')';
  } else if (nothing) {
    const double covered = figure(ag::at(row, "on_account_covered"));
    lines << label + u' ' + own + QStringLiteral(" · covered by ") +
                 (covered + 0.004 < figure(ag::at(against, "amount")) ? QbMoney::exact(covered) + QStringLiteral(" of ") : QString()) + keptLine;
  } else {
    lines << label + u' ' + own + QStringLiteral(" · less ") + keptLine;
  }
  const QString oldest = nothing ? QString() : ageing_texts::oldestLine(row);
  if (!oldest.isEmpty()) lines << oldest;
  if (const QString paidBy = oldest.isEmpty() ? QString() : ageing_texts::paidByLine(row); !paidBy.isEmpty()) lines << paidBy;
  if (!nothing && dated > 0.004)
    lines << QStringLiteral("Also owes ") + QbMoney::exact(dated) + QStringLiteral(" on dated bills · ") + QbMoney::exact(balance) +
                 QStringLiteral(" in all");
  if (nothing && kept > 0) lines << QStringLiteral("Ask your accountant to match them in Tally.");
  AgeingItem item{QStringLiteral("ageing-on-account-") + guid, Debtor, ledgerGuid_ ? QStringLiteral("Unpaid") : ar::text(row, "customer"),
                  lines.join(u'\n'), value, {}, 0, false, !ledgerGuid_, false, guid};
  if (const QVariantMap note = tallyNote(row, index); !note.isEmpty()) item.links << note;
  const Json& entries = ag::at(row, "on_account_entries");
  if (kept + (entries.is_array() ? qint64(entries.size()) : 0) > 0)
    item.links << QVariantMap{{QStringLiteral("key"), QStringLiteral("ageing-on-account-entries-") + guid},
                              {QStringLiteral("text"), QStringLiteral("See the entries ›")},
                              {QStringLiteral("action"), QStringLiteral("entries")},
                              {QStringLiteral("row"), index}};
  return item;
}

QVariantMap AgeingState::tallyNote(const Json& row, int index) const {
  if (!ag::at(row, "tally_difference").is_object()) return {};
  const Json& occurrence = ag::at(row, "reference_occurrence");
  return {{QStringLiteral("key"), QStringLiteral("ageing-tally-difference-") + ar::text(row, "ledger_guid") + u'-' +
                                      (occurrence.is_null() ? ar::text(row, "reference") : json::textForm(occurrence))},
          {QStringLiteral("text"), QStringLiteral("Your Tally may show a different figure · see why ›")},
          {QStringLiteral("action"), QStringLiteral("tally")},
          {QStringLiteral("row"), index}};
}

void AgeingState::debtorDetails(std::vector<AgeingItem>& out) const {
  const Json& answer = ag::map(ag::at(*reply_, "answer"));
  const Json& totals = ag::map(ag::at(answer, "totals"));
  out.push_back({QStringLiteral("ageing-details-search"), Search, QStringLiteral("Find debtor"), {}, search_});
  const QString query = search_.trimmed().toLower();
  if (!query.isEmpty())
    out.push_back({QStringLiteral("ageing-details-match"), Caption, QStringLiteral("Matching debtors · report totals unchanged")});
  const QSet<QString> apart = ar::apartLedgers(totals);
  bool any = false;
  for (const Json& row : ag::maps(ag::at(answer, "export_rows"))) {
    if (apart.contains(ar::text(row, "ledger_guid"))) continue;
    if (!query.isEmpty() && !ar::text(row, "customer").toLower().contains(query)) continue;
    any = true;
    debtorSection(out, row, ag::at(totals, "bands"));
  }
  if (!any)
    out.push_back({QStringLiteral("ageing-details-empty"), Empty,
                   query.isEmpty() ? QStringLiteral("No debtor balances to show.") : QStringLiteral("No debtor matches this name.")});
}

void AgeingState::debtorSection(std::vector<AgeingItem>& out, const Json& row, const Json& bands) const {
  const QString guid = ar::text(row, "ledger_guid");
  const QString id = ar::text(row, "company_guid") + u'/' + guid;
  out.push_back({QStringLiteral("ageing-details-debtor-") + id, Section, ar::text(row, "customer"), {}, {}, {}, 0, false, true,
                 false, guid});
  bool anyBand = false;
  const Json& amounts = ag::at(row, "band_amounts");
  if (bands.is_array())
    for (const Json& b : bands) {
      const QString key = json::textForm(b);
      if (!ageing_texts::hasEntries(row, key)) continue;
      anyBand = true;
      out.push_back({QStringLiteral("ageing-details-band-") + id + u'-' + key, Debtor, ageing_reply::bandLabel(key, clock_), {},
                     OnbFmt::moneyText(ag::at(amounts, key.toStdString().c_str()), true), {}, 0, false, true, false, guid, key});
    }
  if (!anyBand) out.push_back({QStringLiteral("ageing-details-none-") + id, Caption, QStringLiteral("No open amounts to age.")});
  const Json& open = ag::at(row, "gross_open_bills");
  out.push_back({QStringLiteral("ageing-details-total-") + id, Debtor, QStringLiteral("Total open"), {},
                 QbMoney::compact(QbFields::number(open)), QbMoney::exactText(open), 0, false, true, true, guid});
  const Json& unapplied = ag::at(row, "unapplied_credits");
  const auto credits = QbFields::number(unapplied);
  const bool ties = unapplied.is_number() && credits && *credits == 0 &&
                    QbMoney::exactText(open) == QbMoney::exactText(ag::at(row, "amount"));
  if (!ties) {
    out.push_back({QStringLiteral("ageing-details-credits-") + id, Recon, QStringLiteral("Unapplied credits"), {},
                   QbMoney::exactText(unapplied)});
    out.push_back({QStringLiteral("ageing-details-closing-") + id, Recon, QStringLiteral("Closing balance"), {},
                   QbMoney::exactText(ag::at(row, "amount"))});
  }
  for (const QString& note : ageing_texts::ageingRowNotes(row, true))
    out.push_back({QStringLiteral("ageing-details-note-") + id, Caption, note});
  if (ag::at(row, "ties") == Json(false)) {
    out.push_back({QStringLiteral("ageing-details-mismatch-") + id, Caption, QStringLiteral("Bill amounts do not fully match the ledger.")});
    out.push_back({QStringLiteral("ageing-details-difference-") + id, Recon, QStringLiteral("Difference"), {},
                   QbMoney::exactText(ag::at(row, "difference"))});
  }
}


// ---- the column table -----------------------------------------------------------------------------------
// The table pages its band columns: as many as the widest amount lets fit beside the debtor column, shifted a
// band at a time; with large text it shows one band as a list.

std::vector<QString> AgeingState::columnBands() const {
  std::vector<QString> out;
  const Json& totals = ag::map(ag::at(ag::map(ag::at(*reply_, "answer")), "totals"));
  if (const Json& bands = ag::at(totals, "bands"); bands.is_array())
    for (const Json& b : bands) {
      const QString key = json::textForm(b);
      if (key != ageing_reply::kOwnBranches && key != ageing_reply::kMoneyYouPaid) out.push_back(key);
    }
  return out;
}

QVariantMap AgeingState::cell(const Json& m, const QString& band, bool total) const { return cell(m, band, QString(), total); }

// `text`, when given, is the cell's text as the table measured it; `key`, the band as the reply spells it.
// A cell's exact amount (its tip) is made when a drawn cell asks for it: thousands of cells are made, a
// screenful drawn.
QVariantMap AgeingState::cell(const Json& m, const QString& band, const QString& text, bool total, const std::string* key) const {
  const std::string own = key ? std::string() : band.toStdString();
  const char* k = key ? key->c_str() : own.c_str();
  const Json& amounts = ag::at(m, "band_amounts");
  const Json& counts = ag::at(m, "band_counts");
  const auto n = counts.is_object() ? QbFields::number(ag::at(counts, k)) : std::nullopt;
  const bool entries = n && *n > 0;
  const QString shown = !text.isNull() ? text : ageing_texts::cellText(amounts.is_object() ? ag::at(amounts, k) : Json(), entries, fullRupees_);
  return {{QStringLiteral("text"), shown},
          {QStringLiteral("band"), band},
          {QStringLiteral("entries"), entries},
          {QStringLiteral("total"), total}};
}

QString AgeingState::cellTip(int row, const QString& band) const {
  const auto& list = itemList();
  if (!reply_ || row < 0 || row >= int(list.size())) return {};
  const AgeingItem& item = list[size_t(row)];
  if (item.kind != Matrix || item.key == u"ageing-columns-header") return {};
  const auto shown = std::find_if(item.cells.cbegin(), item.cells.cend(),
                                  [&band](const QVariant& c) { return c.toMap().value(QStringLiteral("band")).toString() == band; });
  if (shown == item.cells.cend()) return {};
  const Json& answer = ag::map(ag::at(*reply_, "answer"));
  const Json* source = nullptr;
  if (item.target.isEmpty()) {
    source = &ag::at(answer, "totals");
  } else {
    if (tipRows_.isEmpty())
      if (const Json& rows = ag::at(answer, "export_rows"); rows.is_array())
        for (const Json& r : rows)
          if (r.is_object()) tipRows_.insert(ar::text(r, "ledger_guid"), &r);
    source = tipRows_.value(item.target);
  }
  if (!source || !source->is_object()) return {};
  const Json& amounts = ag::at(*source, "band_amounts");
  const std::string k = band.toStdString();
  return ageing_reply::bandLabel(band, clock_) + QStringLiteral(" · ") +
         QbMoney::exactText(amounts.is_object() ? ag::at(amounts, k.c_str()) : Json());
}

void AgeingState::changeMoney(bool full) {
  if (full == fullRupees_) return;
  // The band first in view stays first although the band width changes with the unit.
  const int band = stripShown_ && bandWidth_ > 0 ? int(std::lround(bandOffset_ / bandWidth_)) : firstBand_;
  fullRupees_ = full;
  firstBand_ = std::max(0, band);
  rebuild();
  if (stripShown_) Q_EMIT scrollRequested(clampScroll(band * bandWidth_), false);
}

void AgeingState::shift(int step) {
  if (!reply_) return;
  const int c = int(columnBands().size());
  if (oneBand_ || !stripShown_) {
    const int next = std::clamp(firstBand_ + step, 0, std::max(0, c - 1));
    bandPosition_ = next;
    if (next == firstBand_) return;
    firstBand_ = next;
    rebuild();
    return;
  }
  const double current = bandWidth_ > 0 ? std::round(bandOffset_ / bandWidth_) : 0;
  Q_EMIT scrollRequested(clampScroll((current + step) * bandWidth_), true);
}

void AgeingState::setBandScroll(double offset) {
  bandOffset_ = offset;
  if (bandWidth_ <= 0 || !stripShown_) return;
  bandPosition_ = offset / bandWidth_;
  const int first = std::clamp(int(std::lround(bandPosition_)), 0, std::max(0, bandCount_ - 1));
  if (first == firstBand_) return;
  firstBand_ = first;
  rebuild();
}

void AgeingState::setTableWidth(double width) {
  if (width == tableWidth_) return;
  tableWidth_ = width;
  rebuild();
  // Lines made at another width are not the ones the table will show.
  schedulePrepare();
}

void AgeingState::toggleOthers() {
  othersOpen_ = !othersOpen_;
  rebuild();
}

void AgeingState::tapCell(int row, const QString& band) {
  const auto& list = itemList();
  if (row < 0 || row >= int(list.size())) return;
  const AgeingItem& i = list[size_t(row)];
  for (const QVariant& c : i.cells) {
    const QVariantMap m = c.toMap();
    if (m.value(QStringLiteral("band")).toString() != band || !m.value(QStringLiteral("entries")).toBool()) continue;
    if (m.value(QStringLiteral("total")).toBool()) openBand(band);
    else openDebtor(i.target, band);
    return;
  }
}

double AgeingState::advance(const QFontMetricsF& metrics, const QString& text) {
  // Measured once per text while the reply, the unit and the text size stay.
  // A text is as wide in either unit: only the text size makes it measure again.
  const QString key = QString::number(textScale_);
  if (key != measuredKey_) {
    measured_.clear();
    measuredKey_ = key;
  }
  if (const auto it = measured_.constFind(text); it != measured_.cend()) return *it;
  const double w = metrics.horizontalAdvance(text);
  measured_.insert(text, w);
  return w;
}

void AgeingState::columnView(std::vector<AgeingItem>& out) {
  const Json& answer = ag::map(ag::at(*reply_, "answer"));
  const Json& totals = ag::map(ag::at(answer, "totals"));
  const Json& view = ag::map(ag::at(totals, "column_view"));
  QSet<QString> aged, others;
  for (const Json& g : ag::at(view, "aged_ledger_guids")) aged.insert(json::textForm(g));
  for (const Json& g : ag::at(view, "other_ledger_guids")) others.insert(json::textForm(g));
  const QSet<QString> apart = ar::apartLedgers(totals);
  const QString query = search_.trimmed().toLower();
  // The reply's own rows, pointed at, not copied.
  std::vector<const Json*> rows, otherRows;
  const Json& exportRows = ag::at(answer, "export_rows");
  if (exportRows.is_array())
    for (const Json& row : exportRows) {
      if (!row.is_object()) continue;
      const QString guid = ar::text(row, "ledger_guid");
      if (apart.contains(guid)) continue;
      if (!query.isEmpty() && !ar::text(row, "customer").toLower().contains(query)) continue;
      if (aged.contains(guid)) rows.push_back(&row);
      else if (others.contains(guid)) otherRows.push_back(&row);
    }
  const std::vector<QString> bands = columnBands();
  const int c = int(bands.size());
  const bool showTotals = query.isEmpty();
  const QString unit = fullRupees_ ? QStringLiteral("Full ₹") : QStringLiteral("₹ lakh");

  out.push_back({QStringLiteral("ageing-columns-search"), Search, QStringLiteral("Find debtor"), {}, search_});
  out.push_back({QStringLiteral("ageing-columns-units"), Units, QStringLiteral("₹ lakh"), QStringLiteral("Full ₹"), {}, {}, 0,
                 fullRupees_});
  if (!query.isEmpty())
    out.push_back({QStringLiteral("ageing-columns-match"), Caption,
                   QString::number(rows.size() + otherRows.size()) + QStringLiteral(" matching ledgers · report totals unchanged")});

  // The table's layout, only at a width the view has measured: the first column, then as many band columns
  // as the widest shown cell text (measured as drawn, plus its padding) lets fit in the band area.
  bandCount_ = c;
  const bool laidOut = tableWidth_ > 0;
  QFont font;
  font.setPixelSize(std::max(1, int(std::lround(14 * textScale_))));
  const QFontMetricsF metrics(font);
  // A text's width summed from its characters' advances, without shaping it.
  QHash<QChar, double> glyph;
  const auto rough = [&](const QString& t) {
    double w = 0;
    for (const QChar ch : t) {
      auto it = glyph.constFind(ch);
      if (it == glyph.cend()) it = glyph.insert(ch, metrics.horizontalAdvance(ch));
      w += *it;
    }
    return w;
  };
  if (!rows.empty() && c > 0) {
    const double width = laidOut ? tableWidth_ : 360;
    firstWidth_ = std::min(224.0, width * (largeText() ? 0.55 : 0.52));
    bandArea_ = std::max(1.0, width - firstWidth_);
    double widest = 0;
    const auto cellText = [this](const Json& m, const QString& band) {
      const Json& amounts = ag::at(m, "band_amounts");
      const Json& v = amounts.is_object() ? ag::at(amounts, band.toStdString().c_str()) : Json();
      return ageing_texts::cellText(v, ageing_texts::hasEntries(m, band), fullRupees_);
    };
    ColumnRows& held = columnRows_[fullRupees_ ? 1 : 0];
    const QString widestKey = query + u'|' + QString::number(textScale_);
    if (held.widestKey == widestKey) {
      widest = held.widest;
    } else {
      held.texts.clear();
      held.texts.reserve(rows.size() * size_t(c) + (showTotals ? size_t(c) : 0));
      for (const Json* r : rows)
        for (const QString& b : bands) held.texts.push_back(cellText(*r, b));
      if (showTotals)
        for (const QString& b : bands) held.texts.push_back(cellText(totals, b));
      // Thousands of amounts: each is first summed from its characters' advances, and only those near the
      // widest so counted are measured as drawn (kerning moves a short figure by well under the margin).
      std::vector<double> roughs;
      roughs.reserve(held.texts.size());
      double roughest = 0;
      for (const QString& t : held.texts) roughest = std::max(roughest, roughs.emplace_back(rough(t)));
      for (size_t i = 0; i < held.texts.size(); ++i)
        if (roughs[i] >= roughest - 4) widest = std::max(widest, advance(metrics, held.texts[i]));
      if (showTotals) held.texts.resize(held.texts.size() - size_t(c));
      held.widestKey = widestKey;
      held.widest = widest;
      held.key.clear();
    }
    const double m = widest + 20;
    const int n = std::max(1, int(std::floor(bandArea_ / m)));
    bandWidth_ = bandArea_ / n;
    // In lakh a column never gets narrower than its text (the strip scrolls to reach it); in full rupees it
    // takes the band area and wraps its amounts after the commas.
    if (!fullRupees_) bandWidth_ = std::max(bandWidth_, m);
    bandsInView_ = std::max(1, int(std::floor(bandArea_ / bandWidth_)));
    firstBand_ = std::clamp(firstBand_, 0, c - 1);
    if (restorePending_ && !largeText() && laidOut) {
      restorePending_ = false;
      const double to = clampScroll(bandPosition_ * bandWidth_);
      firstBand_ = std::clamp(int(std::lround(to / bandWidth_)), 0, c - 1);
      QMetaObject::invokeMethod(this, [this, to] { Q_EMIT scrollRequested(to, false); }, Qt::QueuedConnection);
    }
  }
  stripShown_ = !rows.empty() && c > 0 && !largeText();
  // Every cell text fits its column on one line when the column holds the widest of them.
  const bool cellsFit = bandWidth_ - 20 >= columnRows_[fullRupees_ ? 1 : 0].widest;
  // One row's geometry: its name over the compact and exact closing and the notes; its tallest cell text.
  // A text's height at a width: one line when it fits, which most do (widths come from the cache).
  const auto height = [&](const QString& text, double width) {
    // Well inside the width by its rough sum, it fits without being shaped.
    if (rough(text) <= width - 8 || advance(metrics, text) <= width) return metrics.height();
    return metrics.boundingRect(QRectF(0, 0, std::max(1.0, width), 1e6), Qt::TextWordWrap, text).height();
  };
  const auto geometry = [&](AgeingItem& item) {
    const double line = metrics.height();
    const double nameH = height(item.title, firstWidth_ - 21);
    double closing = (item.value.isEmpty() ? 0 : line * 1.3) + 4 + (item.detail.isEmpty() ? 0 : line);
    for (const QString& note : item.subtitle.split(u'\n', Qt::SkipEmptyParts)) closing += 4 + height(note, firstWidth_ - 21);
    double cellsH = 0;
    if (cellsFit && !item.cells.isEmpty()) cellsH = line * 1.5;
    else
      for (const QVariant& c : item.cells) cellsH = std::max(cellsH, height(c.toMap().value(u"text"_qs).toString(), bandWidth_ - 20) * 1.5);
    item.amountsTop = nameH + 12;
    item.rowHeight = nameH + 12 + std::max(closing, cellsH) + 9;
  };

  // The debtor lines hang on the search, the unit, the text size and the widths they were laid out at.
  const QString linesKey = query + u'|' + (fullRupees_ ? u'f' : u'l') + u'|' + QString::number(textScale_) + u'|' +
                           QString::number(firstWidth_, 'g', 17) + u'|' + QString::number(bandWidth_, 'g', 17) + u'|' + clock_;
  ColumnRows& held = columnRows_[fullRupees_ ? 1 : 0];
  const auto cachedLines = [&held](std::vector<AgeingItem>& to, const QString& key) {
    if (held.key != key) return false;
    to.insert(to.end(), held.lines.begin(), held.lines.end());
    return true;
  };
  const auto keepLines = [&held](const std::vector<AgeingItem>& from, size_t first, const QString& key) {
    held.key = key;
    held.lines.assign(from.begin() + std::ptrdiff_t(first), from.end());
  };
  if (!rows.empty() && c > 0 && largeText()) {
    const QString band = bands[size_t(firstBand_)];
    const QString label = ageing_reply::bandLabel(band, clock_).replace(u'\n', u' ');
    out.push_back({QStringLiteral("ageing-columns-single-band"), BandNav,
                   QStringLiteral("Band ") + QString::number(firstBand_ + 1) + QStringLiteral(" of ") + QString::number(c), {}, {}, {},
                   0, firstBand_ > 0, false, firstBand_ + 1 < c});
    out.push_back({QStringLiteral("ageing-column-band-") + band, Section, label, QStringLiteral("Open amounts · ") + unit, {}, {}, 0,
                   false, ageing_texts::hasEntries(totals, band), false, QStringLiteral("band"), band});
    if (!cachedLines(out, linesKey + QStringLiteral("|one|") + QString::number(firstBand_))) {
      const size_t first = out.size();
      for (const Json* p : rows) {
        const Json& r = *p;
        const QString id = ar::text(r, "company_guid") + u'/' + ar::text(r, "ledger_guid");
        const QVariantMap cl = cell(r, band, false);
        const double closing = QbFields::number(ag::at(r, "amount")).value_or(0);
        out.push_back({QStringLiteral("ageing-column-debtor-") + id, Debtor, ar::text(r, "customer"),
                       ageing_texts::ageingRowNotes(r).join(u'\n'),
                       QStringLiteral("Closing balance ") + (closing < 0 ? QStringLiteral("-") : QString()) + OnbFmt::compact(std::abs(closing)),
                       OnbFmt::moneyText(ag::at(r, "amount"), true), 0, false, true, false, ar::text(r, "ledger_guid")});
        out.push_back({QStringLiteral("ageing-column-cell-") + id + u'-' + band, Matrix, label, {}, {}, {}, 0, false, false, false,
                       ar::text(r, "ledger_guid"), band, {}, {}, {}, {}, {cl}});
      }
      keepLines(out, first, linesKey + QStringLiteral("|one|") + QString::number(firstBand_));
    }
    if (showTotals)
      out.push_back({QStringLiteral("ageing-column-total-") + band, Matrix, label + QStringLiteral(" total"), {}, {}, {}, 0, false,
                     false, true, {}, band, {}, {}, {}, {}, {cell(totals, band, true)}});
    out.push_back({QStringLiteral("ageing-columns-credits-note"), Caption,
                   QStringLiteral("Unapplied credits can make closing balances differ from open amounts.")});
  } else if (!rows.empty() && c > 0) {
    const int a = std::min(firstBand_ + 1, c);
    const int b = std::min(bandsInView_ + a - 1, c);
    out.push_back({QStringLiteral("ageing-columns-nav"), BandNav, QStringLiteral("Open amounts · ") + unit,
                   QStringLiteral("Swipe bands · ") + QString::number(a) + (a == b ? QString() : QStringLiteral("–") + QString::number(b)) +
                       QStringLiteral(" of ") + QString::number(c),
                   {}, {}, 0, firstBand_ >= 1, false, b < c});
    QVariantList heads;
    for (int i = 0; i < c; ++i) {
      const QString band = bands[size_t(i)];
      heads << QVariantMap{{QStringLiteral("text"), ageing_reply::bandLabel(band, clock_)}, {QStringLiteral("band"), band},
                           {QStringLiteral("entries"), ageing_texts::hasEntries(totals, band)}, {QStringLiteral("total"), true},
                           {QStringLiteral("head"), true}};
    }
    out.push_back({QStringLiteral("ageing-columns-header"), Matrix, QStringLiteral("Debtor &\nclosing balance"), {}, {}, {}, 0, false,
                   false, true, {}, {}, {}, {}, {}, {}, heads});
    if (!cachedLines(out, linesKey + QStringLiteral("|table"))) {
      const size_t first = out.size();
      std::vector<std::string> keys;
      for (const QString& band : bands) keys.push_back(band.toStdString());
      const bool measured = held.texts.size() == rows.size() * size_t(c);
      size_t t = 0;
      for (const Json* p : rows) {
        const Json& r = *p;
        const QString id = ar::text(r, "company_guid") + u'/' + ar::text(r, "ledger_guid");
        QVariantList cells;
        cells.reserve(c);
        for (int i = 0; i < c; ++i, ++t)
          cells << cell(r, bands[size_t(i)], measured ? held.texts[t] : QString(), false, &keys[size_t(i)]);
        const auto closing = QbFields::number(ag::at(r, "amount"));
        const QString compact = !closing ? QStringLiteral("—")
                                         : (*closing < 0 ? QStringLiteral("-") : QString()) + OnbFmt::compact(std::abs(*closing));
        out.push_back({QStringLiteral("ageing-column-debtor-") + id, Matrix, ar::text(r, "customer"),
                       ageing_texts::ageingRowNotes(r).join(u'\n'), compact, OnbFmt::moneyText(ag::at(r, "amount"), true), 0, false, true,
                       false, ar::text(r, "ledger_guid"), {}, {}, {}, {}, {}, cells});
        geometry(out.back());
      }
      keepLines(out, first, linesKey + QStringLiteral("|table"));
    }
    if (showTotals) {
      QVariantList cells;
      for (int i = 0; i < c; ++i) cells << cell(totals, bands[size_t(i)], true);
      out.push_back({QStringLiteral("ageing-columns-totals"), Matrix, QStringLiteral("Age-band totals"), {}, {}, {}, 0, false, false,
                     true, {}, {}, {}, {}, {}, {}, cells});
    }
    out.push_back({QStringLiteral("ageing-columns-nil-note"), Caption, QStringLiteral("— nil · Tap an amount for its bills")});
    out.push_back({QStringLiteral("ageing-columns-credits-note"), Caption,
                   QStringLiteral("Unapplied credits can make closing balances differ from open amounts.")});
  } else {
    out.push_back({QStringLiteral("ageing-columns-empty"), Empty,
                   query.isEmpty() ? QStringLiteral("No open amounts to age.") : QStringLiteral("No aged debtor matches this name.")});
  }

  if (!otherRows.empty()) {
    const bool open = othersOpen_ || !query.isEmpty();
    out.push_back({QStringLiteral("ageing-columns-other-toggle"), Toggle,
                   QStringLiteral("Other ledger balances (") + QString::number(otherRows.size()) + u')', {},
                   open ? QStringLiteral("▴") : QStringLiteral("▾"), {}, 0, false, true, false, QStringLiteral("others")});
    if (open) {
      out.push_back({QStringLiteral("ageing-columns-other-none"), Caption, QStringLiteral("No open amounts to age.")});
      for (const Json* p : otherRows) {
        const Json& r = *p;
        const QString id = ar::text(r, "company_guid") + u'/' + ar::text(r, "ledger_guid");
        out.push_back({QStringLiteral("ageing-column-other-") + id, Debtor, ar::text(r, "customer"), {},
                       QbMoney::compact(QbFields::number(ag::at(r, "amount"))), QbMoney::exactText(ag::at(r, "amount")), 0, false, true,
                       false, ar::text(r, "ledger_guid")});
      }
    }
  }
}
