/*
 * Hosts the customer analysis: it reads the whole analysis or one report, accepts the reply only
 * if it echoes the selection asked for, and feeds the page and the screens opened from it. Opening
 * stores the selection and route, then starts the main read and, for a plain whole-customer page,
 * a separate read of the summary figures. fetch supplies a reply, acceptReply checks and keeps it,
 * and statusSettled rebuilds the page's inputs and may hand over to a metric's screen. Period
 * changes rewrite selections_ and reload. As reads are coroutines, a token, a generation number
 * and QPointers tell late results whether their screen and selection still stand.
 */
#include "final/customer_analysis/customer_analysis_screen.h"

#include "core/async.h"
#include "core/errors.h"
#include "core/log.h"
#include "final/customer_analysis/customer_analysis_hub.h"
#include "final/customer_analysis/customer_analysis_reading.h"
#include "final/customer_analysis/customer_analysis_screen_ids.h"
#include "final/customer_analysis/kit/customer_route.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "kits/base/navigator.h"
#include "kits/base/page_action.h"
#include "screens/mobile/mobile_screen_ids.h"
#include "kits/final_shared/final_date_selector_open.h"
#include "kits/qb/sales_bill_snapshot_api.h"
#include "services/api/cloud_route.h"

#include <QDate>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <nlohmann/json.hpp>
#include <algorithm>

namespace ca = customer_analysis;

namespace {

const QString kPrefix = QStringLiteral("[CUSTOMER ANALYSIS] ");

// Goes through compact JSON text to cross from Qt's values to Json. An empty map comes back as an
// empty object, which open() relies on when it tests for missing selections and then adds keys.
Json jsonOf(const QVariantMap& map) {
  return json::parse(QJsonDocument(QJsonObject::fromVariantMap(map)).toJson(QJsonDocument::Compact));
}

// The way back for screen properties; JSON that is not an object gives an empty map.
QVariantMap analysisVariantOf(const Json& map) {
  return QJsonDocument::fromJson(json::dump(map)).object().toVariantMap();
}

// The keys of a customer selection: the only ones a reply may hand back to later requests.
constexpr const char* kSelectionKeys[] = {"company_guid",      "ledger_guid",     "from_date",         "to_date",
                                          "compare_from_date", "compare_to_date", "history_from_date", "history_to_date"};

// An opener's dashed day ("2024-04-01") becomes "20240401", so one form is sent and compared.
Json undashed(Json sel) {
  // Only keys with "date" in their name are touched, so a guid is never rewritten, whatever its
  // shape.
  for (const char* key : kSelectionKeys) {
    if (std::string_view(key).find("date") == std::string_view::npos) continue;
    const auto it = sel.find(key);
    if (it == sel.end() || !it->is_string()) continue;
    const std::string v = it->get<std::string>();
    // "2024-04-01" is cut into "2024", "04" and "01". Only the length and the two dashes are
    // tested, so text already in the short form, or in any other form, stays as it is.
    if (v.size() == 10 && v[4] == '-' && v[7] == '-') *it = v.substr(0, 4) + v.substr(5, 2) + v.substr(8, 2);
  }
  return sel;
}

// Works on its own copy, so the caller's selection keeps its keys. Both period changes call this
// before the new selection is stored, so that an earlier period request does not travel along with
// the new dates.
Json withoutPeriodKeys(Json m) {
  m.erase("period_request");
  m.erase("period_report_id");
  return m;
}

}  // namespace

namespace customer_analysis {

// Returns quietly when the reply belongs to the request and throws otherwise, so a caller must
// store the reply only after this call. It walks the keys of the selection, not of the echo: extra
// keys in the echo are ignored, and an empty selection leaves only the page id and the report to
// check.
void checkAnalysisReply(const Json& selection, const std::optional<QString>& reportPageId, const Json& reply) {
  if (text(reply, "page_id") != u"customer.analysis") throw FormatError(kAnalysisOtherCustomer);
  const Json& echo = map(reply, "selections");
  for (auto it = selection.begin(); it != selection.end(); ++it) {
    const Json* e = at(echo, it.key().c_str());
    // A key absent from the echo compares as null. A selection that sends null is therefore
    // satisfied by an echo that leaves the key out, while any other value must come back equal.
    if (!json::equals(e ? *e : Json(), it.value())) throw FormatError(kAnalysisOtherCustomer);
  }
  // The report is demanded only of an available analysis; a reply in any other state passes
  // without it, so the page can show that state.
  if (reportPageId && text(reply, "state") == u"available") {
    bool held = false;
    for (const Json& r : maps(reply, "reports")) held = held || text(r, "id") == *reportPageId;
    if (!held) throw FormatError(kAnalysisOtherCustomer);
  }
}

// Checks a voucher reply in two stages, first that it echoes the selection of the request, then
// that its one day lies within the days that selection covers. Returns that day as yyyyMMdd and
// throws on any mismatch, so a caller that gets a value can build a one-day scope from it.
QString customerQuestionVoucherDay(const Json& request, const Json& reply) {
  const Json& echo = map(reply, "analysis_selections");
  for (const char* key : {"company_guid", "ledger_guid", "from_date", "to_date", "compare_from_date",
                          "compare_to_date", "history_from_date", "history_to_date"}) {
    const Json* a = at(echo, key);
    const Json* b = at(request, key);
    // Absent and null count as the same on both sides, so a request without comparison dates
    // matches a reply without them.
    if (!json::equals(a ? *a : Json(), b ? *b : Json())) throw FormatError(kAnalysisBillMismatch);
  }
  const Json& day = map(reply, "selections");
  static const QRegularExpression ymd(QStringLiteral("^[0-9]{8}$"));
  // Gives the day only for a text of eight digits that is also a real calendar day: "20240230"
  // passes the pattern but fails QDate and gives an empty string, as do a number and a dashed
  // date.
  const auto dayOf = [](const Json* v) {
    const QString t = v && v->is_string() ? text(v) : QString();
    return ymd.match(t).hasMatch() && QDate::fromString(t, QStringLiteral("yyyyMMdd")).isValid() ? t : QString();
  };
  const QString from = dayOf(at(day, "from_date"));
  // One day first, then the window: a bill over two days is refused before the history is read.
  if (from.isEmpty() || dayOf(at(day, "to_date")) != from) throw FormatError(kAnalysisBillOutside);
  QString first = dayOf(at(request, "history_from_date")), last = dayOf(at(request, "history_to_date"));
  if (first.isEmpty() || last.isEmpty()) throw FormatError(kAnalysisBillOutside);
  // The comparison side's bills are the selection's too: the period compared may lie before the history.
  const QString compareFrom = dayOf(at(request, "compare_from_date")), compareTo = dayOf(at(request, "compare_to_date"));
  // Days of eight digits sort as text in calendar order, so min and max work on the strings. A
  // history of 20240401 to 20250331 with a comparison of 20230401 to 20240331 widens to 20230401
  // to 20250331. A comparison pair that is incomplete or reversed leaves the history window as it
  // was.
  if (!compareFrom.isEmpty() && !compareTo.isEmpty() && compareFrom <= compareTo) {
    first = std::min(first, compareFrom);
    last = std::max(last, compareTo);
  }
  if (from < first || from > last) throw FormatError(kAnalysisBillOutside);
  return from;
}

}  // namespace customer_analysis

void CustomerAnalysisServices::openScreen(QString id, QVariantMap p) { Navigator::instance().open(id, p); }

// The handover replaces the host only while it is on top: a page that came over it meanwhile stays, and the
// metric screen opens above it instead.
void CustomerAnalysisServices::replaceScreen(QString id, QVariantMap p) {
  Navigator& nav = Navigator::instance();
  if (nav.currentId() == ScreenIds::customerAnalysis)
    nav.replace(id, p);
  else
    nav.open(id, p);
}

QCoro::Task<std::optional<FinalDateSelection>> CustomerAnalysisServices::choosePeriod(DialogHost* host,
                                                                                      FinalDatePickerInputs inputs) {
  auto job = showFinalDateSelector(host, std::move(inputs));
  co_return co_await std::move(job);
}

// Fetches one voucher for a tapped row and opens it as a sales bill or in the general drilldown,
// as the reply's destination says. A failed call or check is thrown to the caller, and nothing
// opens.
QCoro::Task<void> openCustomerAnalysisVoucher(QPointer<QObject> context, CallRoutePtr rpc,
                                              std::function<bool()> stillCurrent, QString companyName, Json row,
                                              CustomerVoucherPagesPtr pages) {
  const CallRoutePtr route = orCloud(rpc);
  // The row is passed without being moved, because the reply is checked against it after the wait.
  auto call = route->call(QStringLiteral("getFinalCustomerAnalysisVoucher"), row);
  const Json reply = co_await std::move(call);
  const QString from = ca::customerQuestionVoucherDay(row, reply);
  // The screen can close or reload while the call runs, so this is tested after the wait and
  // before anything opens. The reply check above comes first, so a mismatched reply throws even
  // when the screen has moved on.
  if (!context || (stillCurrent && !stillCurrent())) co_return;
  const QString company = ca::text(reply, "company_guid"), voucherGuid = ca::text(reply, "voucher_guid");
  if (ca::text(reply, "destination") == u"sales.bill_snapshot") {
    // The checked day serves as both ends of the scope, so the sales bill is looked up on that day
    // alone.
    const QDate d = QDate::fromString(from, QStringLiteral("yyyyMMdd"));
    auto job = pages->salesBill(SalesBillSnapshotScope{company, voucherGuid, d, d}, companyName,
                               salesBillLoaderOver(SalesBillSnapshotApi(route)));
    co_await std::move(job);
    co_return;
  }
  VoucherDrilldownOptions options;
  options.load = customerVoucherDetailLoader(route);
  // The same test goes along with the drilldown options, as the screen may also change after this
  // function's own check.
  options.canPresent = stillCurrent;
  options.snapshotRpc = route;
  auto job = pages->drilldown(context, UniversalVoucherRequest{company, companyName, voucherGuid}, std::move(options));
  co_await std::move(job);
}

CustomerAnalysisScreenState::CustomerAnalysisScreenState(QObject* parent)
    : ScreenState(parent), page_(this), metrics_(this), rankings_(this) {
  setLogPrefix(kPrefix);
  // A retry takes a new token in loadMetrics, so an older read still under way can no longer fill
  // in the figures.
  connect(&metrics_, &CustomerAnalysisMetricsState::retryRequested, this, [this] { launchAndLog(loadMetrics(), kPrefix); });
  connect(&metrics_, &CustomerAnalysisMetricsState::metricRequested, this, &CustomerAnalysisScreenState::openMetric);
  connect(page_.hub(), &CustomerAnalysisHubState::rankingsRequested, this, &CustomerAnalysisScreenState::openRankings);
}

// Reads the summary figures apart from the main reply. An error is logged and shown as failed
// figures only; it does not reach the page's status, so the analysis stays usable without them.
QCoro::Task<void> CustomerAnalysisScreenState::loadMetrics() {
  QPointer<CustomerAnalysisScreenState> self(this);
  // Each read takes the next number and may write only while it is still the latest. If read 1
  // answers after read 2 has started, 1 no longer equals metricsToken_ and its result is dropped.
  const quint64 mine = ++metricsToken_;
  metrics_.setReading();
  // Copied because a period change can replace selections_ during the wait; the reply must be
  // checked against the scope that was sent.
  const Json scope = selections_;
  std::optional<Json> data;
  try {
    auto job = orCloud(rpc_)->call(QStringLiteral("getFinalCustomerSnapshot"), customer_metrics::snapshotRequest(scope));
    Json reply = co_await std::move(job);
    customer_metrics::checkSnapshot(reply, scope);
    // Set only after the check returns, so a snapshot that checkSnapshot throws on ends as failed
    // figures and is never shown.
    data = std::move(reply);
  } catch (const std::exception& e) {
    vlog::print(kPrefix + QStringLiteral("summary figures not read: ") + QString::fromUtf8(e.what()));
  }
  // `self` is tested first: once the screen is gone, the members read after it no longer exist.
  if (!self || !isShown() || mine != metricsToken_) co_return;
  if (data) metrics_.setData(*data);
  else metrics_.setFailed();
}

QVariantMap CustomerAnalysisScreenState::metricProperties() const {
  // The reply's selection is preferred because it can hold dates the opener did not send, such as
  // the history window. Before a reply the screen's own selection stands in.
  const Json& sel = reply_ ? ca::map(*reply_, "selections") : selections_;
  const QString customer = page_.header().customerName;
  return {{QStringLiteral("companyName"), companyName_},
          {QStringLiteral("customerName"), customer},
          {QStringLiteral("customer"), customer},
          {QStringLiteral("selections"), analysisVariantOf(sel)},
          {QStringLiteral("companyGuid"), ca::text(sel, "company_guid")},
          {QStringLiteral("ledgerGuid"), ca::text(sel, "ledger_guid")},
          {QStringLiteral("fromYmd"), ca::text(sel, "from_date")},
          {QStringLiteral("toYmd"), ca::text(sel, "to_date")},
          {QStringLiteral("rpc"), customerRouteValue(rpc_)}};
}

// Chooses a metric's screen and its properties, or nothing before a reply is held. Sales and
// receipts go to the summary with their series and related reports; any other key, known or not,
// goes to the metric history.
std::optional<std::pair<QString, QVariantMap>> CustomerAnalysisScreenState::metricScreen(const QString& key) const {
  if (!reply_) return std::nullopt;
  QVariantMap p = metricProperties();
  if (key == u"sales" || key == u"receipts") {
    p.insert(QStringLiteral("series"), key);
    p.insert(QStringLiteral("relatedReports"),
             key == u"sales" ? QStringList{QStringLiteral("S1"), QStringLiteral("I6"), QStringLiteral("I1")}
                             : QStringList{QStringLiteral("customer.payment_speed"), QStringLiteral("B4")});
    return std::pair{ScreenIds::customerSummary, p};
  }
  // A history reads from the start of the reply's history window when it has one.
  Json sel = ca::map(*reply_, "selections");
  const Json* historyFrom = ca::at(sel, "history_from_date");
  const Json* from = ca::at(sel, "from_date");
  // With a period of 20250101 to 20250331 and a history start of 20240401, the history opens on
  // 20240401 to 20250331. A null or missing history start keeps the period's own start, and with
  // neither the key is set to null.
  sel["from_date"] = historyFrom && !historyFrom->is_null() ? *historyFrom : from ? *from : Json();
  p.insert(QStringLiteral("selections"), analysisVariantOf(sel));
  // metricProperties already put the period's start here, so it is replaced to agree with the
  // widened selections.
  p.insert(QStringLiteral("fromYmd"), ca::text(sel, "from_date"));
  p.insert(QStringLiteral("metric"), key);
  return std::pair{ScreenIds::customerMetricHistory, p};
}

void CustomerAnalysisScreenState::openMetric(const QString& key) {
  if (!reply_) return;
  const Json& sel = ca::map(*reply_, "selections");
  // Without a ledger there is no customer to focus the chase list on, so overdue then opens its
  // history like any other metric.
  if (key == u"overdue" && !ca::text(sel, "ledger_guid").isEmpty()) {
    // The chase list focused on this customer; its own action opens the overdue history.
    QVariantMap p = metricProperties();
    p.insert(QStringLiteral("fromCustomer"), true);
    // The result can be dereferenced because reply_ was tested above. Built now rather than in the
    // action, it keeps the selection the chase list was opened with, even if this screen reloads
    // later.
    const QVariantMap history = metricScreen(key)->second;
    // The chase list holds the action and may call it after this screen has gone; the guarded
    // pointer makes that call do nothing.
    QPointer<CustomerAnalysisScreenState> self(this);
    p.insert(QStringLiteral("onOverdueHistory"), QVariant::fromValue(PageAction{[self, history] {
               if (self) self->services_->openScreen(ScreenIds::customerMetricHistory, history);
             }}));
    services_->openScreen(ScreenIds::chaseList, p);
  } else if (const auto screen = metricScreen(key)) {
    services_->openScreen(screen->first, screen->second);
  }
}

void CustomerAnalysisScreenState::statusSettled() {
  rebuildPage();
  // Opened for one metric: once this read's reply is accepted, the metric's screen takes the host's place.
  if (!focus_ || focusHanded_ || !reply_ || status() == Status::Loading) return;
  const auto screen = metricScreen(*focus_);
  if (!screen) return;
  // Set before the replacement, so the handover happens once and a later reload of this host does
  // not trigger another.
  focusHanded_ = true;
  services_->replaceScreen(screen->first, screen->second);
}

void CustomerAnalysisScreenState::openRankings(const QVariantMap& report, const QString& customerName) {
  services_->openScreen(ScreenIds::customerRankings, QVariantMap{{QStringLiteral("companyName"), companyName_},
                                                                 {QStringLiteral("customerName"), customerName},
                                                                 {QStringLiteral("report"), report}});
}

// Unpacks navigation properties and passes them to the other overload. The focus and a built reply
// must be stored before that call, because it starts the reads and decides from them whether the
// summary figures are read at all.
void CustomerAnalysisScreenState::open(const QVariantMap& p) {
  const QString id = p.value(QStringLiteral("reportId")).toString();
  Json sel = jsonOf(p.value(QStringLiteral("selections")).toMap());
  // An opener that names the customer and period rather than passing selections.
  if (sel.empty())
    for (const auto& [from, to] : {std::pair{"companyGuid", "company_guid"}, std::pair{"ledgerGuid", "ledger_guid"},
                                   std::pair{"fromYmd", "from_date"}, std::pair{"toYmd", "to_date"}}) {
      const QString v = p.value(QString::fromLatin1(from)).toString();
      // An empty value is left out rather than sent as "", since every key in the selection must
      // later be echoed by the reply.
      if (!v.isEmpty()) sel[to] = json::toStd(v);
    }
  // Either name sets the focus; when both are given, `focusKey` wins because it is read last.
  for (const char* key : {"metricFocus", "focusKey"})
    if (const QString f = p.value(QString::fromLatin1(key)).toString(); !f.isEmpty()) focus_ = f;
  if (p.contains(QStringLiteral("builtReply"))) {
    built_ = jsonOf(p.value(QStringLiteral("builtReply")).toMap());
    velmoraShare_ = p.value(QStringLiteral("velmoraShare")).toBool();
    builtPage_ = true;
  }
  open(p.value(QStringLiteral("companyName")).toString(), id.isEmpty() ? std::nullopt : std::optional(id),
       std::move(sel), customerChainRoute(p), p.value(QStringLiteral("openedFromHub")).toBool());
}

void CustomerAnalysisScreenState::open(QString companyName, std::optional<QString> reportId, Json selections,
                                       CallRoutePtr rpc, bool openedFromHub) {
  companyName_ = std::move(companyName);
  reportId_ = std::move(reportId);
  // Anything but a map becomes an empty object, so later code can add keys to it. Dates are put in
  // one form here, once, because the echo check compares texts and would refuse "2024-04-01"
  // against "20240401".
  selections_ = selections.is_object() ? undashed(std::move(selections)) : Json::object();
  rpc_ = std::move(rpc);
  openedFromHub_ = openedFromHub;
  // Comes before the reads start, since loadMetrics drops its result when the screen is not shown.
  setShown(true);
  launchAndLog(reload(), kPrefix);
  // A host opened for one metric reads no summary: the metric's own screen replaces it.
  if (!reportId_ && !focus_ && !builtPage_) launchAndLog(loadMetrics(), kPrefix);
}

// Tells whether the report has a page call of its own: "S1" and "I6" do, while "B4", "S10" and
// "customer.rankings" do not. For those the whole analysis is fetched, and acceptReply does not
// require the report to be in it.
bool CustomerAnalysisScreenState::reportPage() const {
  static const QRegularExpression id(QStringLiteral("^[SI][1-9]$"));
  return reportId_ && id.match(*reportId_).hasMatch();
}

QCoro::Task<Json> CustomerAnalysisScreenState::fetch() {
  // Makes the test given to a voucher opening fail from here on, so a bill asked for under the
  // earlier reply does not open over the new read.
  ++generation_;
  // Dropped before the rebuild so that the page, and the methods that test reply_, cannot act on
  // figures of the earlier selection while the new ones are read.
  reply_.reset();
  rebuildPage();
  // A page the hub opened over its own reply shows that reply first; "Try again" reads afresh.
  if (built_) {
    Json reply = std::move(*built_);
    // Cleared after one use: the next reload finds nothing here and goes to the server.
    built_.reset();
    co_return reply;
  }
  const CallRoutePtr route = rpc_;
  Json request = selections_;
  // Added to the request's copy only. In selections_ it would become one more key that the reply's
  // echo has to repeat, and it would travel on to other screens.
  if (reportPage()) request["report_id"] = json::toStd(*reportId_);
  auto job = route->call(reportPage() ? QStringLiteral("getFinalCustomerAnalysisReportPage")
                                      : QStringLiteral("getFinalCustomerAnalysis"),
                         std::move(request));
  co_return co_await std::move(job);
}

bool CustomerAnalysisScreenState::acceptReply(const Json& reply) {
  // Throws before reply_ is set, so a refused reply is never held. The report id is passed only
  // for report pages, as the other ids come with the whole analysis.
  ca::checkAnalysisReply(selections_, reportPage() ? reportId_ : std::nullopt, reply);
  // Stored as a shared constant copy, so rebuilds hand the page the same document without copying
  // it again and nobody can change it underneath.
  reply_ = std::make_shared<const Json>(reply);
  // Opened for the rankings: its screen stands in for the page when the reply holds the report.
  bool rankings = false;
  // The `rankings` flag also stops at the first match, so a repeated report id does not open the
  // rankings twice.
  if (reportId_ == u"customer.rankings")
    for (const Json& r : ca::maps(reply, "reports"))
      if (ca::text(r, "id") == u"customer.rankings" && !rankings) {
        rankings = true;
        const Json& identity = ca::map(reply, "identity");
        QString name = ca::text(identity, "name");
        if (name.isEmpty()) name = ca::text(identity, "customer");
        rankings_.open(companyName_, name, r);
      }
  // Signalled only on a change. A later reply without the report turns the flag back off, and the
  // page shows again.
  if (rankings != rankingsShown_) {
    rankingsShown_ = rankings;
    Q_EMIT rankingsShownChanged();
  }
  return true;
}

// One fixed sentence for every failure; the exception's own text is not shown to the user.
QString CustomerAnalysisScreenState::failureText(const std::exception&) { return kAnalysisRetry; }

namespace {
// The page's calls through the screen; once the screen is gone a read fails and an opening does nothing.
class AnalysisScreenReportRead final : public CustomerAnalysisRead {
 public:
  explicit AnalysisScreenReportRead(CustomerAnalysisScreenState* screen) : screen_(screen) {}
  QCoro::Task<Json> read(Json q) const override {
    const QPointer<CustomerAnalysisScreenState> screen = screen_;
    if (!screen) throw FormatError(kAnalysisRetry);
    auto job = screen->loadReport(std::move(q));
    co_return co_await std::move(job);
  }

 private:
  // A guarded pointer, because the page shares ownership of this object through its inputs and can
  // keep it after the screen is destroyed.
  QPointer<CustomerAnalysisScreenState> screen_;
};

class AnalysisScreenDrillRead final : public CustomerAnalysisRead {
 public:
  explicit AnalysisScreenDrillRead(CustomerAnalysisScreenState* screen) : screen_(screen) {}
  QCoro::Task<Json> read(Json q) const override {
    const QPointer<CustomerAnalysisScreenState> screen = screen_;
    if (!screen) throw FormatError(kAnalysisRetry);
    auto job = screen->loadDrill(std::move(q));
    co_return co_await std::move(job);
  }

 private:
  QPointer<CustomerAnalysisScreenState> screen_;
};

class AnalysisScreenVoucherOpening final : public CustomerAnalysisVoucherOpening {
 public:
  explicit AnalysisScreenVoucherOpening(CustomerAnalysisScreenState* screen) : screen_(screen) {}
  QCoro::Task<void> open(Json row) const override {
    const QPointer<CustomerAnalysisScreenState> screen = screen_;
    if (!screen) co_return;
    auto job = screen->voucher(std::move(row));
    co_await std::move(job);
  }

 private:
  QPointer<CustomerAnalysisScreenState> screen_;
};

class AnalysisScreenPeriodReload final : public CustomerAnalysisPeriodReload {
 public:
  explicit AnalysisScreenPeriodReload(CustomerAnalysisScreenState* screen) : screen_(screen) {}
  QCoro::Task<void> reload(Json echo) const override {
    const QPointer<CustomerAnalysisScreenState> screen = screen_;
    if (!screen) co_return;
    auto job = screen->reloadAnalysisPeriod(std::move(echo));
    co_await std::move(job);
  }

 private:
  QPointer<CustomerAnalysisScreenState> screen_;
};
}  // namespace

// Builds the page's inputs from scratch out of the present state and sets them in one go, so
// nothing lingers from an earlier status. Run it after changing any member read here, as the page
// sees such changes only through setInputs.
void CustomerAnalysisScreenState::rebuildPage() {
  QPointer<CustomerAnalysisScreenState> self(this);
  CustomerAnalysisPageInputs in;
  // Held back while loading, so the page cannot show a reply and the loading state together.
  in.reply = status() == Status::Loading ? nullptr : reply_;
  in.loading = status() == Status::Loading;
  if (status() == Status::Failed) in.error = errorText();
  in.reportId = reportId_;
  in.companyName = companyName_;
  in.openedFromHub = openedFromHub_;
  in.loadReport = std::make_shared<const AnalysisScreenReportRead>(this);
  in.loadDrill = std::make_shared<const AnalysisScreenDrillRead>(this);
  in.openVoucher = std::make_shared<const AnalysisScreenVoucherOpening>(this);
  in.reload = [self] {
    if (self) launchAndLog(self->reload(), kPrefix);
  };
  in.changePeriod = [self] {
    if (self) launchAndLog(self->changePeriod(), kPrefix);
  };
  // A page the hub opened pushes its own reports.
  if (!builtPage_)
    in.openReport = [self](QString id, Json sel) {
      if (self) self->openReport(id, sel);
    };
  in.openRoutine = [self](Json routine) {
    if (self) self->openRoutine(routine);
  };
  in.velmoraShare = velmoraShare_;
  // The summary figures belong to the whole-customer page; a report page or one built by the hub
  // gets none, as open() starts no such read for them.
  if (!reportId_ && !builtPage_) in.metrics = &metrics_;
  // A report page gets a way to the full analysis, offered only once a reply can supply its
  // selections. The whole-customer page gets the period reload instead.
  if (reportId_) {
    if (reply_) in.openAllAnalysis = [self] {
      if (self) self->openAllAnalysis();
    };
  } else {
    in.reloadAnalysisPeriod = std::make_shared<const AnalysisScreenPeriodReload>(this);
  }
  page_.setInputs(std::move(in));
}

QCoro::Task<Json> CustomerAnalysisScreenState::loadReport(Json question) {
  const CallRoutePtr route = orCloud(rpc_);
  // The traded margin has its own server call; every other question shares one call and is told
  // apart by its id in the request.
  const bool margin = ca::text(question, "questionId") == u"stock.customer_traded_margin";
  auto job = route->call(margin ? QStringLiteral("getFinalCustomerTradedMargin")
                                : QStringLiteral("getFinalCustomerAnalysisQuestion"),
                         std::move(question));
  co_return co_await std::move(job);
}

QCoro::Task<Json> CustomerAnalysisScreenState::loadDrill(Json request) {
  const CallRoutePtr route = orCloud(rpc_);
  auto job = route->call(QStringLiteral("getFinalCustomerAnalysisDrill"), std::move(request));
  co_return co_await std::move(job);
}

QCoro::Task<void> CustomerAnalysisScreenState::voucher(Json row) {
  QPointer<CustomerAnalysisScreenState> self(this);
  // If a bill is tapped at generation 3 and a reload makes it 4 before the answer comes, the test
  // below turns false and the bill is not opened.
  const quint64 taken = generation_;
  auto job = openCustomerAnalysisVoucher(
      QPointer<QObject>(this), rpc_, [self, taken] { return self && self->isShown() && self->generation_ == taken; },
      companyName_, std::move(row), services_->voucherPages);
  co_await std::move(job);
}

// Asks for a period and reloads for it. A dismissed picker, or a screen closed meanwhile, changes
// nothing.
QCoro::Task<void> CustomerAnalysisScreenState::changePeriod() {
  QPointer<CustomerAnalysisScreenState> self(this);
  const QString from = ca::text(selections_, "from_date"), to = ca::text(selections_, "to_date");
  FinalDatePickerInputs inputs;
  // The last pick is handed back whole only while its days are still the current ones; after a
  // change from elsewhere, just the two days go in.
  if (chosen_ && chosen_->fromYmd == from && chosen_->toYmd == to) {
    inputs.initial = *chosen_;
  } else {
    inputs.initial.fromYmd = from;
    inputs.initial.toYmd = to;
  }
  // The comparison days are read from the top level of the reply, not from its `selections`, and
  // are used only when both are texts.
  if (reply_) {
    const Json* cf = ca::at(*reply_, "compare_from_date");
    const Json* ct = ca::at(*reply_, "compare_to_date");
    if (cf && ct && cf->is_string() && ct->is_string()) {
      FinalDateSelection keepClear;
      keepClear.fromYmd = ca::text(cf);
      keepClear.toYmd = ca::text(ct);
      inputs.mustNotOverlap = keepClear;
    }
  }
  auto job = services_->choosePeriod(dialogs(), std::move(inputs));
  const std::optional<FinalDateSelection> picked = co_await std::move(job);
  if (!self || !isShown() || !picked) co_return;
  // The same days need no new read, but the pick is kept so the picker opens with it next time.
  if (picked->fromYmd == from && picked->toYmd == to) {
    chosen_ = picked;
    co_return;
  }
  chosen_ = picked;
  Json next = selections_;
  // Only the selection's own keys come over from the reply: the server does not steer later requests.
  if (reply_)
    for (const char* key : kSelectionKeys)
      if (const Json* v = ca::at(ca::map(*reply_, "selections"), key)) next[key] = *v;
  next = withoutPeriodKeys(std::move(next));
  // Written last on purpose: the loop above also copies the reply's from_date and to_date, which
  // would otherwise undo the pick. The comparison and history dates taken from the reply stay as
  // they are.
  next["from_date"] = json::toStd(picked->fromYmd);
  next["to_date"] = json::toStd(picked->toYmd);
  selections_ = std::move(next);
  co_await reload();
}

// Takes over the dates of an echo the page already holds and reads again for them. The customer
// must be the same, otherwise it throws before selections_ is touched.
QCoro::Task<void> CustomerAnalysisScreenState::reloadAnalysisPeriod(Json echo) {
  for (const char* key : {"company_guid", "ledger_guid"})
    if (ca::text(echo, key) != ca::text(selections_, key)) throw FormatError(kAnalysisCustomerChanged);
  Json next = withoutPeriodKeys(selections_);
  for (const char* key : {"from_date", "to_date", "compare_from_date", "compare_to_date", "history_from_date",
                          "history_to_date"}) {
    const Json* v = ca::at(echo, key);
    // A date missing from the echo is stored as null, so an old comparison or history date cannot
    // survive into the new period. The echo check accepts a null key that the reply leaves out.
    next[key] = v ? *v : Json();
  }
  selections_ = std::move(next);
  // The dates now come from the page, not the picker, so the remembered pick no longer describes
  // them.
  chosen_.reset();
  co_await reload();
}

// Uses the property names that open() reads, so a change to a key must be made in both. Without a
// report id the new host opens the whole analysis.
QVariantMap CustomerAnalysisScreenState::screenProperties(std::optional<QString> reportId, const Json& selections,
                                                          bool fromHub) const {
  QVariantMap p{{QStringLiteral("companyName"), companyName_},
                {QStringLiteral("selections"), analysisVariantOf(selections)},
                {QStringLiteral("openedFromHub"), fromHub},
                {QStringLiteral("rpc"), customerRouteValue(rpc_)}};
  if (reportId) p.insert(QStringLiteral("reportId"), *reportId);
  return p;
}

void CustomerAnalysisScreenState::openReport(const QString& id, const Json& selections) {
  // The caller's selection comes first, then the reply's, and the next line falls back to the
  // screen's own when that is empty too.
  const Json& sel = selections.empty() && reply_ ? ca::map(*reply_, "selections") : selections;
  services_->openScreen(ScreenIds::customerAnalysis, screenProperties(id, sel.empty() ? selections_ : sel, true));
}

void CustomerAnalysisScreenState::openAllAnalysis() {
  if (!reply_) return;
  services_->openScreen(ScreenIds::customerAnalysis,
                        screenProperties(std::nullopt, ca::map(*reply_, "selections"), false));
}

namespace {
// The routine ids the host opens, each with its screen.
QString routineScreen(const QString& id) {
  // Each entry holds the address of a screen id, so the id is read at lookup and not copied into
  // the table.
  static const std::pair<const char16_t*, const QString*> screens[] = {
      {u"stock.customer_traded_margin", &ScreenIds::customerTradedMargin},
      {u"customer.buying_payment_trend", &ScreenIds::customerBuyingPaymentTrend},
      {u"customer.payment_speed", &ScreenIds::customerPaymentSpeed},
      {u"customer.payment_timing", &ScreenIds::customerPaymentTiming},
      {u"customer.overdue_movement", &ScreenIds::customerOverdueMovement},
      {u"customer.concentration_position", &ScreenIds::customerConcentrationPosition},
      {u"customer.recent_sales_orders", &ScreenIds::customerSalesOrders},
      {u"customer.ageing", &ScreenIds::receivablesAgeing},
      {u"customer.dues", &ScreenIds::customerDues},
      {u"customer.summary", &ScreenIds::customerSummary},
      {u"customer.vouchers", &ScreenIds::customerVouchers},
      {u"B4", &ScreenIds::customerPaymentStatus},
  };
  for (const auto& [routine, screen] : screens)
    if (id == QStringView(routine)) return *screen;
  // The empty string is how openRoutine learns that an id is not on the list, so a server reply
  // cannot name a screen of its own choosing.
  return {};
}
}  // namespace

// Opens a routine only if it is listed and covers the same customer and period as its parent,
// which is the given selection or else the reply's. Each refusal is logged and returns false with
// nothing opened; true means the screen was asked for.
bool CustomerAnalysisScreenState::openRoutine(const Json& routine, std::optional<Json> parentSelection) {
  const QString id = ca::text(routine, "id");
  const QString screen = routineScreen(id);
  auto declined = [&](const char* why) {
    vlog::print(QStringLiteral("[CUSTOMER] routine ") + id + QStringLiteral(" not opened: ") + QString::fromLatin1(why));
    return false;
  };
  if (screen.isEmpty()) return declined("not a routine of the analysis");
  if (!reply_) return declined("no analysis read yet");
  const Json& replySel = ca::map(*reply_, "selections");
  const Json& parent = parentSelection ? *parentSelection : replySel;
  // A selection passed in may differ from the reply in its dates but not in its customer, as the
  // name shown on the new screen comes from this reply.
  for (const char* key : {"company_guid", "ledger_guid"})
    if (ca::text(parent, key) != ca::text(replySel, key)) return declined("another customer");
  const Json& sel = ca::map(routine, "selections");
  for (const char* key : {"company_guid", "ledger_guid", "from_date", "to_date"}) {
    const Json* v = ca::at(sel, key);
    // All four keys must be present as texts and equal the parent's. A routine from 20240401 under
    // a parent from 20240501 is declined, and so is one that sends the date as a number.
    if (!v || !v->is_string() || ca::text(v) != ca::text(parent, key)) return declined("another scope");
  }
  const Json& identity = ca::map(*reply_, "identity");
  QString customer = ca::text(identity, "customer");
  if (customer.isEmpty()) customer = page_.header().customerName;
  QVariantMap p{{QStringLiteral("companyName"), companyName_},
                {QStringLiteral("companyGuid"), ca::text(sel, "company_guid")},
                {QStringLiteral("ledgerGuid"), ca::text(sel, "ledger_guid")},
                {QStringLiteral("fromYmd"), ca::text(sel, "from_date")},
                {QStringLiteral("toYmd"), ca::text(sel, "to_date")},
                {QStringLiteral("selections"), analysisVariantOf(sel)},
                {QStringLiteral("customerName"), customer},
                {QStringLiteral("customer"), customer},
                {QStringLiteral("rpc"), customerRouteValue(rpc_)}};
  if (id == u"customer.ageing") {
    p.insert(QStringLiteral("method"), QStringLiteral("fifo_adjusted"));
    p.insert(QStringLiteral("clock"), QStringLiteral("due_date"));
    p.insert(QStringLiteral("backLabel"), QStringLiteral("Back to customer analysis"));
    // Only a text names a band; a number or anything else opens the ageing without one.
    if (const Json* band = ca::at(routine, "band"); band && band->is_string() && !ca::text(band).isEmpty())
      p.insert(QStringLiteral("band"), ca::text(band));
  }
  // Only a true boolean counts; the text "true" or the number 1 leaves the property out, and so
  // does any other routine.
  if (const Json* vp = ca::at(routine, "velmora_payment"); id == u"customer.payment_speed" && vp && vp->is_boolean() && vp->get<bool>())
    p.insert(QStringLiteral("velmoraPayment"), true);
  if (id == u"customer.summary") p.insert(QStringLiteral("series"), QStringLiteral("sales"));
  // Dues are a position on one day, so the period's last day is passed as that day.
  if (id == u"customer.dues") p.insert(QStringLiteral("asOnYmd"), ca::text(sel, "to_date"));
  services_->openScreen(screen, p);
  return true;
}

// Opens a new host over a reply already at hand. open() stores it as that host's built reply and
// the first fetch returns it without a server call. The selection is taken from the same reply, so
// the echo check compares it with its own source.
void CustomerAnalysisScreenState::openBuiltReport(const QString& id, const QVariantMap& reply, bool velmoraShare) {
  QVariantMap p = screenProperties(id, jsonOf(reply.value(QStringLiteral("selections")).toMap()), true);
  p.insert(QStringLiteral("builtReply"), reply);
  p.insert(QStringLiteral("velmoraShare"), velmoraShare);
  services_->openScreen(ScreenIds::customerAnalysis, p);
}
