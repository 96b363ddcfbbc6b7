/*
 * Drives the receivables ageing screen: reads an ageing answer for a company or one ledger, checks
 * it and turns it into list items, and handles the taps, pickers and sheets around it. Control
 * runs from open() or update() to load(), which starts fetch(); a good reply passes acceptReply()
 * and is held in reply_, and statusSettled() then rebuilds the items. User choices change members
 * such as method_, clock_ or selectedBand_ first and then call load() or rebuild(). Coroutines
 * recheck the page through a QPointer, and where needed a request token, after they resume.
 */
#include "final/receivables/screens/ageing_screen.h"
#include "final/receivables/screens/ageing_screen_rows.h"

#include "core/errors.h"
#include "core/log.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "final/receivables/ageing_texts.h"
#include "final/receivables/screens/screen_inputs.h"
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
  // A null value gives a null QString, while a number or other value is given in its text form.
  const Json& v = at(m, key);
  return v.is_null() ? QString() : json::textForm(v);
}

// Strings and floating numbers count as 0 here, so 7 gives 7 but 7.0 gives 0; nothing is rounded
// or parsed.
qint64 integer(const Json& v) { return v.is_number_integer() ? v.get<qint64>() : 0; }

std::optional<QString> optionalText(const QVariantMap& p, const char* key) {
  const QVariant v = p.value(QString::fromLatin1(key));
  // An empty string counts as absent, which lets firstText() go on to the next alias instead of
  // stopping at a blank one.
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
  // One true alias is enough: a false under the first key does not cancel a true under the second.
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
  // A band is listed when its own amount is above zero, in the order the reply names them; zero
  // and negative bands are left out.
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
  if (CallRoutePtr given = receivables_inputs::routeOf(p)) return given;
  return cloudRoute();
}

}  // namespace ageing_screen_rows

namespace ar = ageing_screen_rows;
// Qualified, not brought in by using: in a unity batch a using here reaches the files after this one.
namespace ag = ageing_reply;

void AgeingServices::push(QString id, QVariantMap p) { Navigator::instance().open(id, p); }

void AgeingServices::pop() { Navigator::instance().pop(); }

QCoro::Task<void> AgeingServices::openVoucher(QPointer<QObject> context, UniversalVoucherRequest request, VoucherDrilldownOptions options) {
  return openVoucherThroughDoor(std::move(context), std::move(request), std::move(options));
}

QCoro::Task<std::optional<QString>> AgeingServices::chooseAsOn(DialogHost* host, QString date, FinalDateApi* api) {
  // The page's date reader is handed on, so the selector works over the same route as the page.
  FinalAsOnOptions o;
  o.api = api;
  return showFinalAsOnDateSelector(host, date, o);
}

// Maps the item fields to the role names the view reads, and gives the model each item's key as
// its identity. The timer is single-shot: prepareTable() starts it again itself when a second pass
// is due.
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

// Takes a plain snapshot of what the host passed. update() compares two of these to tell a change
// of scope, which resets the page, from a mere reload.
AgeingState::Inputs AgeingState::inputsOf(const QVariantMap& p) {
  Inputs i;
  i.company = ar::firstText(p, {"companyGuid"});
  i.from = ar::firstText(p, {"fromDate", "fromYmd"});
  i.to = ar::firstText(p, {"toDate", "toYmd"});
  i.ledger = ar::optionalText(p, "ledgerGuid");
  i.needsToday = ar::flag(p, {"needsToday", "endFromServer"});
  i.deferLoad = ar::flag(p, {"deferLoad"});
  i.reloadToken = p.value(QStringLiteral("reloadToken")).toLongLong();
  // Text stays text and other values become a double, so the comparison in update() also sees a
  // change of form: "100" and 100.0 count as different.
  if (const QVariant n = p.value(QStringLiteral("netReceivable")); n.isValid() && !n.isNull())
    i.net = n.typeId() == QMetaType::QString ? Json(json::toStd(n.toString())) : Json(n.toDouble());
  return i;
}

void AgeingState::open(const QVariantMap& p, CallRoutePtr rpc) {
  // The route is set before anything can call dateApi(), because a date reader made on first use
  // is built over rpc_.
  rpc_ = orCloud(std::move(rpc));
  if (const QVariant d = p.value(QStringLiteral("dateApi")); d.canConvert<std::shared_ptr<FinalDateApi>>())
    dates_ = d.value<std::shared_ptr<FinalDateApi>>();
  inputs_ = inputsOf(p);
  embedded_ = ar::flag(p, {"embedded"});
  companyGuid_ = ar::firstText(p, {"companyGuid"});
  companyName_ = ar::firstText(p, {"companyName"});
  fromDate_ = ar::firstText(p, {"fromDate", "fromYmd"});
  // toDate_ moves with the date picker or the server's date, while screenToDate_ keeps the end
  // date the host gave; acceptReply() passes the latter on as the dashboard's date.
  toDate_ = screenToDate_ = ar::firstText(p, {"toDate", "toYmd"});
  ledgerGuid_ = ar::optionalText(p, "ledgerGuid");
  customer_ = ar::firstText(p, {"customer", "customerName"});
  initialBand_ = ar::optionalText(p, "initialBand");
  if (!initialBand_) initialBand_ = ar::optionalText(p, "band");
  // Starting on the initial band is what lets takeBack() and backTooltip() tell a page opened at a
  // band from one that walked into it.
  selectedBand_ = initialBand_;
  // A method given but not recognised becomes fifo_adjusted, while a missing one leaves the
  // member's default. The clock below works the same way, with due_date as its fallback.
  if (const auto m = ar::optionalText(p, "method")) method_ = *m == u"tally_references" ? *m : QStringLiteral("fifo_adjusted");
  if (const auto c = ar::optionalText(p, "clock")) clock_ = *c == u"bill_date" ? *c : QStringLiteral("due_date");
  // Rows are a form of the table, so showRows turns on columns_ as well. A page for a single
  // ledger has neither, whatever the flags say.
  const bool showRows = ar::flag(p, {"showRows", "debtorRows"});
  columns_ = !ledgerGuid_ && (showRows || ar::flag(p, {"showColumns", "debtorsOnly"}));
  rows_ = !ledgerGuid_ && showRows;
  needsToday_ = ar::flag(p, {"needsToday", "endFromServer"});
  popAtInitialBand_ = ar::flag(p, {"popAtInitialBand"});
  fromDashboard_ = ar::flag(p, {"fromDashboard"});
  backLabel_ = ar::firstText(p, {"backLabel"});
  netReceivable_ = inputs_.net;
  // An empty list leaves edges_ unset, so the request carries no custom edges rather than a list
  // of none.
  if (const QVariant e = p.value(QStringLiteral("ageingEdges")); e.canConvert<QVariantList>() && !e.toList().isEmpty()) {
    std::vector<std::int64_t> edges;
    for (const QVariant& v : e.toList()) edges.push_back(v.toLongLong());
    edges_ = edges;
  }
  setShown(true);
  rebuild();
  // With deferLoad the page is shown without a read; the first update() that no longer defers
  // starts it.
  if (!inputs_.deferLoad) load();
}

// Takes new host inputs into an open page. Company, dates, ledger or needsToday changing is a new
// scope and drops the user's band and picked date; a new reload token or net figure reads again
// and keeps them.
void AgeingState::update(const QVariantMap& p) {
  const Inputs was = inputs_;
  const Inputs now = inputsOf(p);
  inputs_ = now;
  const bool scope = was.company != now.company || was.needsToday != now.needsToday || was.from != now.from ||
                     was.to != now.to || was.ledger != now.ledger;
  if (now.deferLoad) {
    // The host's own figures are not ready: note the change and drop the read on its way.
    pendingReset_ = pendingReset_ || scope;
    // inputs_ already holds the new scope, so the next comparison would find no difference.
    // pendingReset_ carries it over: a company change during a deferred update still resets the
    // page when the later update brings the same company.
    dropRequest();
    return;
  }
  // The was.deferLoad test matters even when nothing else changed, since the read was held back or
  // dropped and still has to be made.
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
  // A date the user picked outlasts a reload. Without one, the end date is asked from the server
  // again, because fetch() had cleared the flag after its last date read.
  needsToday_ = !datePicked_ && now.needsToday;
  netReceivable_ = now.net;
  load();
}

FinalDateApi& AgeingState::dateApi() {
  if (!dates_) dates_ = std::make_shared<FinalDateApi>(rpc_);
  return *dates_;
}

// Gathers the choices into one value. fetch() keeps the copy it sent in selection_, so the reply
// is checked against what was asked and not against members changed since.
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
  // The old reply goes first, so openDebtor(), sheet() and infoText() find nothing to act on while
  // the read runs. The bill list and the settled group return to their opening state.
  reply_.reset();
  billsShown_ = 5;
  settledOpen_ = false;
  launchAndLog(reload(), QStringLiteral("[AGEING] "));
}

QCoro::Task<Json> AgeingState::fetch() {
  // The token is taken before the first suspension; taken after it, it would belong to whichever
  // read was then current and the overtaken check would pass wrongly.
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
    // The dates are compared as text, which follows date order for fixed-width, year-first forms:
    // a start of 20250401 with an end of 20250331 becomes 20250331, keeping the period from
    // running backwards.
    if (fromDate_ > toDate_) fromDate_ = toDate_;
    // Later reads, such as for another band, keep this date and skip the date call until update()
    // asks for it again.
    needsToday_ = false;
  }
  // This must follow the date step, or the request would carry the end date from before the server
  // answered.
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
  // Validation comes before the reply is stored, so a reply refused by an exception leaves reply_
  // empty as load() left it, and the tables held below untouched.
  ageing_reply::validateReply(reply, check);
  reply_ = reply;
  // Widths and lines made from the previous reply are dropped for both units, and a waiting
  // preparation is stopped; statusSettled() schedules a new one.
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
  // The cause goes to the log with its details, while the screen shows one fixed sentence.
  vlog::print(QStringLiteral("[AGEING] read failed: ") + QString::fromUtf8(error.what()));
  return QStringLiteral("Ageing could not be read.");
}

void AgeingState::statusSettled() {
  // What is on view is built first, and the preparation of the table is put off to the timer.
  rebuild();
  schedulePrepare();
}

// Thousands of cells take longer than a frame: the table's lines of a new reply are made for both units
// once the frame showing it is out, so the first switch to the table, or of its unit, finds them made.
void AgeingState::schedulePrepare() {
  // The table belongs to the company's full page with no band open, so other states prepare
  // nothing.
  if (status() != Status::Loaded || !reply_ || design() != FullPage || ledgerGuid_ || selectedBand_) return;
  tablePrepared_ = false;
  preparePass_ = 0;
  // A run of new widths (a window resized) makes them once, at the last.
  prepareTimer_.start();
}

void AgeingState::prepareTable() {
  // The conditions are tested again because a band may have been opened or the reply dropped
  // between starting the timer and its firing.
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
  // Pass 0 uses the unit on view and pass 1 the opposite: with full rupees showing, the first pass
  // makes full rupees and the second the other form.
  fullRupees_ = preparePass_ == 0 ? full : !full;
  // A waiting return to the strip's old band is set aside, so this trial layout cannot use it up
  // before the real one does.
  restorePending_ = false;
  try {
    // The items themselves are thrown away; the gain is the lines columnView() leaves held for the
    // next real build.
    std::vector<AgeingItem> scratch;
    columnView(scratch);
  } catch (const FormatError&) {
  }
  // This runs after a FormatError too, so a failed trial layout does not leave the visible table
  // with the wrong unit or strip position.
  fullRupees_ = full;
  restorePending_ = restore;
  stripShown_ = strip;
  firstBand_ = first, bandsInView_ = inView, bandCount_ = count;
  firstWidth_ = firstWidth, bandWidth_ = bandWidth, bandArea_ = area;
  // The other unit in a later pass, a frame's work each.
  if (preparePass_++ == 0) {
    // The counter goes from 0 to 1 on the first pass, which starts the timer once more; the second
    // pass finds 1 and marks the table prepared.
    prepareTimer_.start();
    return;
  }
  tablePrepared_ = true;
}

void AgeingState::setTextScale(double s) {
  // Crossing the large-text limit switches between the strip and one band at a time. Other changes
  // of scale just rebuild.
  if (s == textScale_) return;
  textScale_ = s;
  const bool large = largeText();
  if (large != oneBand_) {
    // One band at a time keeps the band the strip was on; back at the table the strip returns there.
    if (large && stripShown_ && bandWidth_ > 0) {
      // The scroll offset becomes a band number: an offset of 290 with bands 120 wide is 2.42, so
      // band 2 is shown. The width test above prevents a division by zero before the strip has
      // been laid out.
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
  // False means the page has no step of its own to undo and the caller should leave it. A page
  // pushed at a band leaves from that band; one that opened the band in place returns to its bands
  // with a new read.
  if (!selectedBand_ || (popAtInitialBand_ && selectedBand_ == initialBand_)) return false;
  selectedBand_.reset();
  load();
  return true;
}

// Carries the context to a further ageing page, so it reads over the same route with the same
// dates, method, clock and edges. The date reader goes along if it exists, which is why the
// callers call dateApi() first.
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
  // A standalone page for one ledger opens the band in place. From the dashboard, embedded, or at
  // company level a new page is pushed, and popAtInitialBand makes its back return here directly.
  if (fromDashboard_ || embedded_ || !ledgerGuid_) {
    dateApi();  // the pushed screen shares it
    QVariantMap p = pushed();
    if (ledgerGuid_) p.insert(QStringLiteral("ledgerGuid"), *ledgerGuid_);
    if (!customer_.isEmpty()) p.insert(QStringLiteral("customer"), customer_);
    p.insert(QStringLiteral("initialBand"), band);
    p.insert(QStringLiteral("popAtInitialBand"), true);
    p.insert(QStringLiteral("backLabel"),
             fromDashboard_ || embedded_ ? QStringLiteral("Back to receivables") : QStringLiteral("Back to ageing report"));
    services_->push(ScreenIds::receivablesAgeing, p);
    return;
  }
  selectedBand_ = band;
  load();
}

void AgeingState::openDebtor(const QString& ledgerGuid, const QString& band) {
  if (!reply_) return;
  // The name comes from the reply's rows and stays empty if no row has this ledger; the page is
  // still pushed, as the ledger guid is what selects the data.
  QString name;
  for (const Json& row : ag::maps(ag::at(ag::map(ag::at(*reply_, "answer")), "export_rows")))
    if (ar::text(row, "ledger_guid") == ledgerGuid) name = ar::text(row, "customer");
  dateApi();
  QVariantMap p = pushed();
  p.insert(QStringLiteral("ledgerGuid"), ledgerGuid);
  p.insert(QStringLiteral("customer"), name);
  // Without a band the debtor's page opens on its own bands, and popAtInitialBand is then false
  // because there is no starting band to leave from.
  if (!band.isEmpty()) p.insert(QStringLiteral("initialBand"), band);
  p.insert(QStringLiteral("popAtInitialBand"), !band.isEmpty());
  p.insert(QStringLiteral("backLabel"), QStringLiteral("Back to debtor report"));
  services_->push(ScreenIds::receivablesAgeing, p);
}

void AgeingState::openVoucher(const QString& voucherGuid) {
  // The flag stays set until the voucher call ends, so a second tap meanwhile is ignored.
  if (openingVoucher_ || voucherGuid.isEmpty()) return;
  launchAndLog(voucher(voucherGuid), QStringLiteral("[AGEING] "));
}

namespace {
// A bill's voucher over the page's route, refused when the page has read again or the reply is of another voucher.
class AgeingVoucherDetails final : public VoucherDetailSource {
 public:
  // The page is held weakly, so a voucher read in progress does not depend on the page living;
  // load() tests it after the reply arrives.
  AgeingVoucherDetails(CallRoutePtr route, QPointer<AgeingState> self, quint64 token)
      : route_(std::move(route)), self_(std::move(self)), token_(token) {}
  QCoro::Task<std::optional<VoucherDetail>> load(UniversalVoucherRequest r) const override {
    auto job = route_->call(QStringLiteral("getVoucherDetail"), VoucherDetailService::params(r));
    const Json reply = co_await std::move(job);
    const Json& v = ag::map(ag::at(reply, "voucher"));
    if (!self_ || self_->currentRequest() != token_ || ar::text(v, "company_guid") != r.companyGuid ||
        ar::text(v, "voucher_guid") != r.voucherGuid)
      throw FormatError(QStringLiteral("Voucher identity differs"));
    co_return VoucherDetailService::fromPayload(reply, r);
  }

 private:
  CallRoutePtr route_;
  QPointer<AgeingState> self_;
  quint64 token_;
};
}  // namespace

// Opens a voucher while marking the page busy. A failure is kept until the flag is cleared and the
// items rebuilt, then thrown on to be logged, so an error cannot leave voucher opening blocked.
QCoro::Task<void> AgeingState::voucher(QString voucherGuid) {
  const quint64 token = currentRequest();
  QPointer<AgeingState> self(this);
  openingVoucher_ = true;
  rebuild();
  const UniversalVoucherRequest request{companyGuid_, companyName_, voucherGuid};
  VoucherDrilldownOptions options;
  const CallRoutePtr route = rpc_;
  options.snapshotRpc = route;
  // Presentation is refused if the page has gone or started another read since the tap, so a
  // voucher from an older list does not appear over a newer one.
  options.canPresent = [self, token] { return self && self->isCurrent(token); };
  options.load = std::make_shared<const AgeingVoucherDetails>(route, self, token);
  std::exception_ptr failed;
  try {
    auto job = services_->openVoucher(QPointer<QObject>(this), request, std::move(options));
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
  // billRow counts within the export rows of the bills part, and the reply may have changed since
  // the item was built, so it is checked against the present size.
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
  // The sheet answers with a voucher guid; a dismissal or an empty answer ends here, as does a
  // page that was closed or hidden while it was open.
  if (!self || !isShown() || !picked || picked->toString().isEmpty()) co_return;
  openVoucher(picked->toString());
}

void AgeingState::tap(int row) {
  const auto& list = itemList();
  // The index comes from the view, so it is checked against the current list, and items not marked
  // tappable are ignored.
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
  // Rows is the table in another form, so it sets both flags; a view that is neither clears both.
  columns_ = v == Columns || v == Rows;
  rows_ = v == Rows;
  if (columns_ && reply_ && status() == Status::Loaded && !columnsChecked_) {
    try {
      ageing_reply::validateColumns(ag::map(ag::at(*reply_, "answer")), companyGuid_);
      columnsChecked_ = true;
    } catch (const FormatError&) {
      // columns_ is already set, so this read has its column lists checked in acceptReply(). If
      // the held reply passes instead, the switch needs no read.
      load();
      return;
    }
  }
  rebuild();
}

namespace ageing_screen_rows {
// One line of a choice sheet. The value is what the pickers compare with the current setting and
// store, so it must be the exact word the request uses.
struct Choice {
  QString key, label, value, subtitle;
};

// The sheet's pick through the page's dialog host; none when dismissed.
QCoro::Task<std::optional<QString>> pick(DialogHost* host, QString title, std::vector<Choice> choices, QString current) {
  // No dialog host gives the same result as a dismissal, so callers have a single case for nothing
  // chosen.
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
  // Picking the method already in use starts no read. A real change closes the open band and reads
  // from the band level again.
  if (!self || !isShown() || !picked || *picked == method_) co_return;
  method_ = *picked;
  selectedBand_.reset();
  load();
}

// Changes what age is counted from. For a bill dated 1 April and due 1 May, seen on 31 May, the
// bill date gives 60 days and the due date 30, so the bill can move to another band and the open
// one is closed.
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
  auto job = services_->chooseAsOn(dialogs(), toDate_, &dateApi());
  const std::optional<QString> picked = co_await std::move(job);
  if (!self || !isShown() || !picked) co_return;
  // Set even when the same date is confirmed: the user has then fixed it, and a later reload from
  // the host will not replace it with the server's date.
  datePicked_ = true;
  needsToday_ = false;
  if (*picked == toDate_) co_return;
  toDate_ = *picked;
  // An end date picked before the start pulls the start back to it, giving a one-day period.
  if (fromDate_ > toDate_) fromDate_ = toDate_;
  load();
}

void AgeingState::toggleReconcile() {
  reconcileOpen_ = !reconcileOpen_;
  rebuild();
}

void AgeingState::loadMore() {
  // The limit goes 5, 15, 25 and so on without a new read; load() sets it back to 5.
  billsShown_ += 10;
  rebuild();
}

QString AgeingState::infoText() const {
  if (!reply_) return {};
  QStringList parts;
  // The method's explanation comes first, then the meanings for the level on view: bill figures
  // when a band is open, totals otherwise. Missing or non-text entries are skipped, and if none is
  // left a fixed sentence is returned.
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
  // Unchanged text does nothing; a change rebuilds the items without starting a read.
  if (s == search_) return;
  search_ = s;
  rebuild();
}


// ---- the column table -----------------------------------------------------------------------------------
// The table pages its band columns: as many as the widest amount lets fit beside the debtor column, shifted a
// band at a time; with large text it shows one band as a list.

