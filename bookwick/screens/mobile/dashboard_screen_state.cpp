/*
 * Follows the app-wide company, date range and sync status and turns them into the rows, texts and
 * page openings of the phone's home screen. A change ends in the `changed` signal, which refills
 * the box and tile models and then lets `tell` raise the narrower signals the page binds to.
 * Choosing a company or a period does not touch the screen's own fields: it sets the app-wide
 * value, and the matching listener here picks that up and starts the loads. Taps end in `open` on
 * the services object, which a test can replace. Coroutines that go on after an await work on
 * copies or on a guarded pointer, because the screen or its services may be gone by then.
 */
#include "screens/mobile/dashboard_screen_state.h"
#include "screens/mobile/dashboard_screen_parts.h"
#include "kits/base/notify_groups.h"

#include "app_state/app_date_range.h"
#include "app_state/app_state.h"
#include "app_state/demo_mode.h"
#include "core/async.h"
#include "core/clock.h"
#include "core/errors.h"
#include "core/log.h"
#include "core/shared_outcome.h"
#include "core/value_notifier.h"
#include "final/home/cash_bank/cash_bank_home_report.h"
#include "kits/final_shared/final_date_control.h"
#include "kits/final_shared/final_date_selector_open.h"
#include "kits/final_shared/final_quick_period_strip.h"
#include "models/kpi_metric.h"
#include "kits/report/onb_period.h"
#include "kits/report/onb_preload.h"
#include "kits/report/onb_sales_repository.h"
#include "kits/report/onb_runway_host.h"
#include "services/api/cloud_route.h"
#include "period/date_utils.h"
#include "kits/base/dialog_host.h"
#include "kits/base/navigator.h"
#include "screens/mobile/mobile_screen_ids.h"
#include "screens/stock_shelf/sql_lab_screen_ids.h"
#include "screens/mobile/dashboard_kpi_tiles.h"
#include "screens/mobile/onb_collections_host.h"
#include "screens/mobile/onb_deck_launcher.h"
#include "kits/base/app_brightness.h"
#include "services/sync/background_sync_service.h"
#include "services/sync/company_type_resolver.h"
#include "services/sync/sync_logger.h"
#include "utils/secure_storage.h"
#include "widgets/dashboard_cards/dashboard_money_cards_state.h"
#include "widgets/dashboard_cards/money_flow_trend_card_state.h"
#include "widgets/support/whatsapp_support_sheet.h"

#include <nlohmann/json.hpp>

#include <QLocale>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>

using dashboard_home_boxes::HomeBoxReplies;
using dashboard_home_boxes::SettledRead;

namespace {

const QUrl kDashboardChoiceSheet(QStringLiteral("qrc:/Velmora/Mobile/ProfileChoiceSheet.qml"));

// An id outside these four gives nothing, and `openBoxDetail` then falls back to the box's own
// report target.
std::optional<HomeBox> homeBoxOf(const QString& id) {
  if (id == u"net_sales") return HomeBox::Sales;
  if (id == u"net_purchase") return HomeBox::Purchase;
  if (id == u"closing_stock") return HomeBox::Stock;
  if (id == u"receivables") return HomeBox::Receivables;
  return std::nullopt;
}

// Both places are filled by one two-argument `arg` call, so the inserted colour is not itself
// searched for place markers. The shapes are drawn as strokes only, on a 24 by 24 grid.
QString dashboardSvg(const QString& colour, const QString& body) {
  return QStringLiteral(
             "<svg xmlns='http://www.w3.org/2000/svg' width='24' height='24' viewBox='0 0 24 24' fill='none' "
             "stroke='%1' stroke-width='2' stroke-linecap='round' stroke-linejoin='round'>%2</svg>")
      .arg(colour, body);
}

}  // namespace

namespace dashboard_texts {

// The suffix is looked for in a lower-case copy and cut from the trimmed original, so the name
// keeps its own capitals. At most one ending is removed.
QString shortCompanyName(const QString& name) {
  const QString trimmed = name.trimmed();
  if (trimmed.isEmpty()) return QStringLiteral("Select company");
  const QString lower = trimmed.toLower();
  // Longer endings must stand before the shorter ones they contain: with " limited" first, "Acme
  // Private Limited" would read "Acme Private" instead of "Acme". The leading space keeps a name
  // such as "Unlimited" whole.
  static const QStringList endings{
      QStringLiteral(" private limited"), QStringLiteral(" pvt. ltd."), QStringLiteral(" pvt ltd"),
      QStringLiteral(" limited"),         QStringLiteral(" ltd."),      QStringLiteral(" ltd")};
  for (const QString& ending : endings)
    if (lower.endsWith(ending)) return trimmed.left(trimmed.size() - ending.size()).trimmed();
  return trimmed;
}

// Each unit is the whole part of the one before, so ages round down: 7,199 seconds are 119 minutes
// and read "1 hour ago".
QString relativeSince(const QDateTime& time, const QDateTime& now) {
  const qint64 seconds = time.secsTo(now);
  // A time later than `now` gives negative seconds and also lands here, so a clock slightly behind
  // the stamp never shows a negative age.
  if (seconds < 60) return QStringLiteral("just now");
  const auto ago = [](qint64 n, const char* unit) {
    return QStringLiteral("%1 %2%3 ago").arg(n).arg(QLatin1String(unit)).arg(n == 1 ? QString() : QStringLiteral("s"));
  };
  const qint64 minutes = seconds / 60;
  if (minutes < 60) return ago(minutes, "minute");
  const qint64 hours = minutes / 60;
  if (hours < 24) return ago(hours, "hour");
  const qint64 days = hours / 24;
  // Days are spans of 24 hours, not calendar days: 24 to 47 hours read "yesterday", while 20 hours
  // read "20 hours ago" even when midnight lies between.
  if (days == 1) return QStringLiteral("yesterday");
  // At least two days are left at this point, so the plural is fixed.
  if (days < 30) return QStringLiteral("%1 days ago").arg(days);
  // 360 to 364 days are twelve 30-day months but not yet a year.
  if (days < 365) return ago(std::min<qint64>(days / 30, 12), "month");
  // 365 days and more: 729 days still read "1 year ago", 730 read "2 years ago".
  return ago(days / 365, "year");
}

// The locale is fixed to English so the month name does not follow the device's language: 5 April
// 2025 reads 05-Apr-2025. An invalid date gives an empty text.
QString fmtDate(const QDate& d) {
  // The house date form (as the report kit writes it), so one screen never mixes date forms.
  return QLocale(QLocale::English).toString(d, QStringLiteral("dd-MMM-yyyy"));
}

double titleOpacity(double shrink, double extent) {
  // The floor of 1 keeps the clamp's bounds in order and the division below away from zero.
  extent = std::max(extent, 1.0);
  const double c = std::clamp(extent - shrink, 0.0, extent);
  return std::clamp(c / (0.66 * extent), 0.0, 1.0);
}

// 40 comes off once and 12 for each gap between neighbours: a width of 360 with two to a row gives
// (360 - 40 - 12) / 2 = 154. Fewer than one per row counts as one, which keeps the division valid.
double boxTileWidth(double width, int perRow) {
  perRow = std::max(1, perRow);
  return (width - 40 - 12.0 * (perRow - 1)) / perRow;
}

}  // namespace dashboard_texts

// `parts.rpc` is copied into `rpc_` and moved only into `reads_`. Members are initialised in the
// order they are declared, so `reads_` must stay declared after `rpc_`, or `rpc_` would copy an
// emptied pointer. A missing `rpc` stays null here, which `setServices` relies on.
DashboardScreenServices::DashboardScreenServices(Parts parts)
    : loaders_(parts.loaders ? std::move(parts.loaders) : DashboardHomeLoaders::standard()),
      rpc_(parts.rpc),
      deckRpc_(parts.deckRpc ? std::move(parts.deckRpc) : cloudRoute()),
      sync_(parts.sync),
      reads_(std::move(parts.rpc)) {}

// The pointer is not owned, so a sync passed in must outlive these services. The shared one is
// looked up at the call, not at construction.
BackgroundSyncService& DashboardScreenServices::sync() const { return sync_ ? *sync_ : BackgroundSyncService::instance(); }

QCoro::Task<Json> DashboardScreenServices::sales(QString guid, QDate from, QDate to, std::optional<QString> rev) {
  return reads_.sales(std::move(guid), from, to, std::move(rev));
}

QCoro::Task<Json> DashboardScreenServices::purchase(QString guid, QDate from, QDate to) {
  return reads_.purchase(std::move(guid), from, to);
}

QCoro::Task<Json> DashboardScreenServices::stock(QString guid, QDate asOn) { return reads_.stock(std::move(guid), asOn); }

QCoro::Task<double> DashboardScreenServices::receivables(QString guid, QDate asOn, std::optional<QString> rev) {
  return reads_.receivables(std::move(guid), asOn, std::move(rev));
}

QCoro::Task<std::optional<CompanyType>> DashboardScreenServices::resolveType(QString guid) {
  return CompanyTypeResolver::resolve(std::move(guid));
}

// The log is read directly, without waiting; the task form lets an override answer later.
QCoro::Task<std::optional<QDateTime>> DashboardScreenServices::lastSuccessfulSync() {
  co_return SyncLogger::instance().lastSuccessfulSync();
}

std::optional<DemoCompany> DashboardScreenServices::activeDemo() { return DemoMode::active(); }

QCoro::Task<void> DashboardScreenServices::ensureDemoRow(DemoCompany demo) { return DemoMode::ensureLocalRow(std::move(demo)); }

QCoro::Task<void> DashboardScreenServices::saveCompanyGuid(QString guid) {
  return SecureStorage::saveCompanyGuid(std::move(guid));
}

void DashboardScreenServices::bumpCompaniesListVersion() { SecureStorage::bumpCompaniesListVersion(); }

void DashboardScreenServices::open(const QString& id, const QVariantMap& arguments) { Navigator::instance().open(id, arguments); }

QCoro::Task<void> DashboardScreenServices::openDeck(QPointer<QObject> context, AppCompany company) {
  return OnbDeckLauncher::open(std::move(context), std::move(company));
}

namespace {
// Built on first use, so it does not depend on the order in which global objects are set up. The
// reference is writable because registering replaces the pointer in place.
DashboardScreenServicesPtr& dashboardRegistered() {
  static DashboardScreenServicesPtr s = std::make_shared<DashboardScreenServices>();
  return s;
}

// The home cash card's period summary, read through the dashboard while it is there.
QCoro::Task<Json> homeCashPeriodOf(QPointer<DashboardScreenState> dashboard) {
  // The pointer empties itself when the dashboard is deleted. A card or tile that asks after that
  // gets this error through the task it awaits, instead of reaching into a dead object.
  if (!dashboard) throw VelmoraError(QStringLiteral("The dashboard is gone."));
  auto reading = dashboard->loadHomeCashPeriod();
  co_return co_await std::move(reading);
}
}  // namespace

// Only the shared pointer is swapped. A dashboard already built holds its own copy and keeps
// working with the earlier services.
void registerDashboardScreenServices(DashboardScreenServicesPtr services) {
  dashboardRegistered() = services ? std::move(services) : std::make_shared<DashboardScreenServices>();
}
const DashboardScreenServicesPtr& dashboardScreenServices() { return dashboardRegistered(); }

// The cards and models get this object as parent and are deleted with it. The steps of the body
// depend on each other: models, then the range, then the tiles, then the first rows and the
// connections that refresh them.
DashboardScreenState::DashboardScreenState(QObject* parent)
    : ScreenState(parent),
      services_(dashboardScreenServices()),
      cashCard_(new CashOnHandCardState(this)),
      stockCard_(new StockMoneyCardState(this)),
      flowCard_(new MoneyFlowTrendCardState(this)) {
  // Each entry pairs a role name for the page with the getter that fills it; the last function
  // gives the key by which a row is recognised from one refill to the next.
  boxesModel_ = new KeyedListModel<DashboardBoxRow>(
      {{"id", [](const DashboardBoxRow& r) { return r.box.id; }},
       {"icon", [](const DashboardBoxRow& r) { return r.box.icon; }},
       {"color", [](const DashboardBoxRow& r) { return QColor::fromRgba(r.box.color); }},
       {"title", [](const DashboardBoxRow& r) { return r.box.title; }},
       {"value", [](const DashboardBoxRow& r) { return r.box.value; }},
       {"unit", [](const DashboardBoxRow& r) { return r.box.unit; }},
       // The definition card's map, as the figure gives it.
       {"meta", [](const DashboardBoxRow& r) { return r.box.toMap().value(QStringLiteral("meta")); }},
       {"failed", [](const DashboardBoxRow& r) { return r.box.failed; }},
       {"info", [](const DashboardBoxRow& r) { return r.box.info.value_or(QString()); }},
       {"unavailable", [](const DashboardBoxRow& r) { return r.box.unavailable; }},
       {"periodStart", &DashboardBoxRow::periodStart},
       {"periodEnd", &DashboardBoxRow::periodEnd},
       {"tappable", &DashboardBoxRow::tappable}},
      [](const DashboardBoxRow& r) { return r.box.id; }, this);

  kpiRowsModel_ = new KeyedListModel<DashboardKpiRow>(
      {{"metricId", &DashboardKpiRow::metricId},
       {"iconSvg", &DashboardKpiRow::iconSvg},
       {"color", &DashboardKpiRow::color},
       {"title", &DashboardKpiRow::title},
       {"value", &DashboardKpiRow::value},
       {"sub", &DashboardKpiRow::sub},
       {"badge", &DashboardKpiRow::badge},
       {"isPositive", &DashboardKpiRow::isPositive},
       {"divider", &DashboardKpiRow::divider},
       {"tappable", &DashboardKpiRow::tappable}},
      [](const DashboardKpiRow& r) { return r.metricId; }, this);

  // Read before the tiles and rows are made, since both the box texts and the tiles' scope are
  // worked out from these two dates.
  const DateRange range = AppDateRange::value();
  rangeStart_ = range.start;
  rangeEnd_ = range.end;
  // Must come before `kpiRows()` and before anything can emit `changed`, because `kpiRows()` and
  // `tell` use `kpi_` without checking it.
  makeTiles();
  boxesModel_->setRows(boxes());
  connect(this, &DashboardScreenState::changed, this, [this] { boxesModel_->setRows(boxes()); });
  kpiRowsModel_->setRows(kpiRows());
  connect(this, &DashboardScreenState::changed, this, [this] { kpiRowsModel_->setRows(kpiRows()); });
  // Icons and tints depend on the light or dark theme, so the tile rows are rebuilt on a theme
  // change even though no figure moved.
  connect(&AppBrightness::instance(), &AppBrightness::changed, this, [this] { kpiRowsModel_->setRows(kpiRows()); });
  // Connected last on purpose of order: direct connections run in the order they were made, so
  // both models already hold the new rows when `tell` notifies the page.
  connect(this, &DashboardScreenState::changed, this, &DashboardScreenState::tell);
  // A screen that is gone shows and saves nothing more, nor do its cards.
  connect(this, &ScreenState::shownChanged, this, [this] {
    // The tiles are stopped on hiding only once the dashboard has started. The three cards follow
    // the shown flag in either case, and in both directions.
    if (!isShown() && started_) kpi_->stop();
    cashCard_->setShown(isShown());
    stockCard_->setShown(isShown());
    flowCard_->setShown(isShown());
  });
}

// Both stops run in the destructor's body, while `kpi_` and the other members still exist.
DashboardScreenState::~DashboardScreenState() {
  stop();
  if (kpi_) kpi_->stop();
}

void DashboardScreenState::setServices(DashboardScreenServicesPtr services) {
  services_ = services ? std::move(services) : std::make_shared<DashboardScreenServices>();
  // A null route is not passed on, so the cards then keep the route they already have.
  if (const CallRoutePtr& rpc = services_->rpc()) {
    cashCard_->setRpc(rpc);
    stockCard_->setRpc(rpc);
    flowCard_->setRpc(rpc);
  }
  // The tiles read stock through the same route.
  disconnect(kpi_.get(), nullptr, this, nullptr);
  // Replaces and destroys the previous tiles, so a reference taken earlier from `tiles()` is no
  // longer valid. Nothing is emitted here; the rows are rebuilt at the next `changed`.
  makeTiles();
}

// Lets the tiles ask for company, window and cash without owning the dashboard.
class DashboardScreenState::TileSource final : public DashboardKpiTiles::Source {
 public:
  explicit TileSource(DashboardScreenState* dashboard) : dashboard_(dashboard) {}
  // Worked out at each call, so the tiles get the company and range of that moment. With the
  // dashboard gone the scope is empty.
  KpiTileScope scope() const override {
    if (!dashboard_) return {};
    const auto [from, to] = dashboard_->dateRangeForPeriod();
    return {dashboard_->companyGuid(), from, to};
  }
  QCoro::Task<Json> cashPeriod() const override { return homeCashPeriodOf(dashboard_); }

 private:
  QPointer<DashboardScreenState> dashboard_;
};

// The tiles' own `changed` is passed on as the dashboard's, so a tile that finishes loading
// refills the rows and goes through `tell` like any other change.
void DashboardScreenState::makeTiles() {
  kpi_ = std::make_unique<DashboardKpiTiles>(
      std::make_shared<const TileSource>(this),
      services_->rpc());
  connect(kpi_.get(), &DashboardKpiTiles::changed, this, &DashboardScreenState::changed);
}

BackgroundSyncService& DashboardScreenState::sync() const {
  return services_->sync();
}

// UTC here and local time from `lastSyncedAt` can be mixed, because `secsTo` compares moments and
// not clock readings.
QDateTime DashboardScreenState::now() const { return Clock::instance().nowUtc(); }

// ---- texts ----

QString DashboardScreenState::companyLine() const {
  return dashboard_texts::shortCompanyName(company_ ? company_->companyName : QString());
}

bool DashboardScreenState::hasCompanies() const { return !AppState::companies().isEmpty(); }

// The first source that has a value wins: a sync this screen saw finish, then the company's own
// stamp, then the locally read time. A stamp that does not parse is passed over, not treated as an
// error.
std::optional<QDateTime> DashboardScreenState::lastSyncedAt() const {
  if (syncFinishedAt_) return syncFinishedAt_;
  if (company_ && company_->lastSyncedAt) {
    const QDateTime t = QDateTime::fromString(company_->lastSyncedAt->trimmed(), Qt::ISODateWithMs);
    if (t.isValid()) return t.toLocalTime();
  }
  return localSyncTime_;
}

// The age is worked out afresh at each read. `tell` compares the whole text, so a mere step from
// "1 minute ago" to "2 minutes ago" raises `companyChanged` at the next `changed`.
QString DashboardScreenState::lastSyncLine() const {
  const std::optional<QDateTime> at = lastSyncedAt();
  if (!at) return {};
  return QStringLiteral("Synced ") + dashboard_texts::relativeSince(*at, now());
}

std::pair<QDate, QDate> DashboardScreenState::dateRangeForPeriod() const {
  return home_boxes::homeBoxWindow(rangeStart_, rangeEnd_);
}

// Starts from the ordered range, so a change to `dateRangeForPeriod` carries over to the cash
// loader and to the receipts, payments, expenses and profit pages, which use this window.
std::pair<QDate, QDate> DashboardScreenState::newHomeWindow() const {
  const auto [from, to] = dateRangeForPeriod();
  return DateUtils::homeAnswerWindow(from, to);
}

// Shows the two dates as stored; the yyyyMMdd getters go through `homeBoxWindow` instead.
QString DashboardScreenState::rangeText() const {
  return dashboard_texts::fmtDate(rangeStart_) + QStringLiteral("  to  ") + dashboard_texts::fmtDate(rangeEnd_);
}

FinalDateSelection DashboardScreenState::rangeSelection() const {
  const auto [from, to] = dateRangeForPeriod();
  return FinalDateSelection::fromDateTimes(from, to);
}

QString DashboardScreenState::rangeFromYmd() const { return dashboard_parts::ymd(dateRangeForPeriod().first); }
QString DashboardScreenState::rangeToYmd() const { return dashboard_parts::ymd(dateRangeForPeriod().second); }
QString DashboardScreenState::homeFromYmd() const { return dashboard_parts::ymd(newHomeWindow().first); }
QString DashboardScreenState::homeToYmd() const { return dashboard_parts::ymd(newHomeWindow().second); }

// Differs whenever the company's sync stamp or the refresh count does, so a refresh counts as new
// even with an unchanged stamp. Without a stamp, generation 3 gives "null|3".
QString DashboardScreenState::activityRevision() const {
  const QString synced = company_ && company_->lastSyncedAt ? *company_->lastSyncedAt : QStringLiteral("null");
  return synced + u'|' + QString::number(refreshGeneration_);
}

// After a switch of company `metrics_` may still hold the previous one's figures. Comparing the
// guid they were loaded for keeps those from counting as ready.
bool DashboardScreenState::boxesReady() const {
  return !metrics_.empty() && company_ && metricsGuid_ && *metricsGuid_ == company_->companyGuid;
}

// Rows keep the order of `metrics_`; `openBox` uses the row's index to find the figure again, so
// nothing may be sorted or left out here.
std::vector<DashboardBoxRow> DashboardScreenState::boxes() const {
  std::vector<DashboardBoxRow> out;
  const auto [from, to] = dateRangeForPeriod();
  Q_UNUSED(from);
  // A figure with its own as-on date ends its period there: with a range of 1 to 30 April and an
  // as-on date of 20 April, the row runs from the 1st to the 20th.
  for (const DashboardMetricData& box : metrics_)
    out.push_back({box, dashboard_texts::fmtDate(rangeStart_), dashboard_texts::fmtDate(box.asOnDate.value_or(rangeEnd_)),
                   box.target.has_value()});
  return out;
}

bool DashboardScreenState::kpiLoading() const { return kpi_->kpiLoading(); }

std::vector<DashboardKpiRow> DashboardScreenState::kpiRows() const {
  std::vector<DashboardKpiRow> out;
  const QList<KpiConfig> configs = kpi_->kpiConfigs();
  for (int i = 0; i < configs.size(); ++i) {
    const KpiConfig& c = configs[i];
    // The icon square in the theme shown now.
    const std::vector<KpiMetric>& metrics = kpiMetricsFor(AppBrightness::instance().dark());
    const auto metric = std::find_if(metrics.begin(), metrics.end(), [&](const KpiMetric& m) { return m.id == c.metricId; });
    // A tile without an entry in the metric catalogue has no icon or title and is left out.
    if (metric == metrics.end()) continue;
    // With three tiles and no company, the first two rows get a divider and the last does not;
    // with a company all three do. A tile reading "NA" cannot be tapped, except stock, which opens
    // its page regardless.
    out.push_back({c.metricId, metric->icon, QColor::fromRgba(metric->tint), metric->label, c.value, c.sub, c.badge,
                   c.isPositive, companyShown() || i < configs.size() - 1, c.value != u"NA" || c.metricId == u"stock"});
  }
  return out;
}

QString DashboardScreenState::expensesIcon() const {
  return dashboardSvg(
      QStringLiteral("#DC2626"),
      QStringLiteral("<path d='M5 3v18l2-1.5L9 21l2-1.5L13 21l2-1.5L17 21l2-1.5V3l-2 1.5L15 3l-2 1.5L11 3 9 4.5 7 3z'/>"
                     "<path d='M9 9h6M9 13h6'/>"));
}

QString DashboardScreenState::deckIcon() const {
  return dashboardSvg(QStringLiteral("#2563EB"),
             QStringLiteral("<path d='M12 3l1.8 5.2L19 10l-5.2 1.8L12 17l-1.8-5.2L5 10l5.2-1.8z'/><path d='M19 16l.7 2 "
                            "2 .7-2 .7-.7 2-.7-2-2-.7 2-.7z'/>"));
}

QString DashboardScreenState::profitIcon() const {
  return dashboardSvg(QStringLiteral("#16A34A"), QStringLiteral("<path d='M4 20h16'/><path d='M7 16v-5M12 16V7M17 16v-8'/>"));
}

// Null once the repository has been deleted, since only a guarded pointer is held.
QObject* DashboardScreenState::deckRepository() const { return repository_.data(); }

namespace {
// The home cash card's period summary for its card.
class DashboardHomeCashLoad final : public CashPeriodLoad {
 public:
  explicit DashboardHomeCashLoad(QPointer<DashboardScreenState> dashboard) : dashboard_(std::move(dashboard)) {}
  QCoro::Task<Json> load() const override { return homeCashPeriodOf(dashboard_); }

 private:
  QPointer<DashboardScreenState> dashboard_;
};
}  // namespace

// Handing back the same object on repeated reads is what keeps the card from loading again, so the
// key must name everything that should cause a new read.
QVariant DashboardScreenState::homeCashLoader() const {
  if (!companyGuid_) return {};
  // One loader object per company, window and generation: the card reads again only when it changes.
  const QString key =
      companyGuid() + u'|' + homeFromYmd() + u'|' + homeToYmd() + u'|' + QString::number(refreshGeneration_);
  if (cashLoaderKey_ != key || !cashLoader_.isValid()) {
    // The getter is const but the load it sets up is not, hence the cast. The guarded pointer lets
    // the loader outlive the dashboard. It carries no window of its own: what it reads is decided
    // when it is called.
    QPointer<DashboardScreenState> self(const_cast<DashboardScreenState*>(this));
    cashLoaderKey_ = key;
    cashLoader_ = QVariant::fromValue(CashPeriodLoader(std::make_shared<const DashboardHomeCashLoad>(self)));
  }
  return cashLoader_;
}

QObject* DashboardScreenState::cashCard() const { return cashCard_; }
QObject* DashboardScreenState::stockCard() const { return stockCard_; }
QObject* DashboardScreenState::moneyFlowCard() const { return flowCard_; }

double DashboardScreenState::footRoom() const { return 96 + WhatsAppFab::extraBottomRoom(); }

int DashboardScreenState::stripHeight(double textScale) { return FinalQuickPeriodStripState::heightFor(textScale); }

// ---- start and stop ----

// ---- loading ----

// ---- warm-ups ----

// ---- listeners ----

void DashboardScreenState::tell() {
  using S = DashboardScreenState;
  // Each list holds the values behind one notify signal and is compared with what was last told. A
  // property added to a group must also join its list, or its change alone will not reach the
  // page.
  tellIfMoved(this, toldCompany_, {companyShown(), companyGuid(), companyName(), companyLine(), hasCompanies(), lastSyncLine()},
              &S::companyChanged);
  tellIfMoved(this, toldRange_,
              {rangeStart(), rangeEnd(), rangeText(), QVariant::fromValue(rangeSelection()), rangeFromYmd(), rangeToYmd(), homeFromYmd(),
               homeToYmd(), activityRevision()},
              &S::rangeChanged);
  // The cash loader is made from the company, the window and the generation, all below: a loader is not
  // asked for here, so none is made for the telling.
  tellIfMoved(this, toldFigures_,
              {boxesLoading(), boxesReady(), kpiLoading(), hasTrendData(),
               refreshGeneration(), showWarmup(), QVariant::fromValue(deckRepository()), companyGuid(), homeFromYmd(),
               homeToYmd(), footRoom(), refreshing()},
              &S::figuresChanged);
}

// `changed` goes out before the load starts, so the date bar moves at once while the figures are
// still on their way. A range change that arrives while the screen is not shown is not taken over
// here.
void DashboardScreenState::onAppDateRangeChanged() {
  if (!isShown()) return;
  const DateRange range = AppDateRange::value();
  selectedPeriod_ = QStringLiteral("Custom");
  rangeStart_ = range.start;
  rangeEnd_ = range.end;
  Q_EMIT changed();
  launchAndLog(loadMetricData(), dashboard_parts::kLog);
}

void DashboardScreenState::onCompanyTypeChanged() {
  if (isShown()) launchAndLog(loadMetricData(), dashboard_parts::kLog);
}

void DashboardScreenState::onSelectedCompanyChanged() {
  const auto& selected = AppState::selectedCompany();
  // The guid check stops a refresh when the company already on screen is announced again. While no
  // company is loaded, `companyGuid_` is empty and differs from every guid, so the first selection
  // gets through.
  if (!selected || companyGuid_ == selected->companyGuid || !isShown()) return;
  launchAndLog(refreshAll(), dashboard_parts::kLog);
}

// Acts on the step from running to completed, not on the state itself. Running sets the flag; the
// first completed status clears it, stamps the time and refreshes; a second completed status finds
// the flag down and does nothing.
void DashboardScreenState::onSyncStatusChanged() {
  const BackgroundSyncStatus& status = sync().status();
  const bool finished = !status.running && status.completed;
  if (syncWasRunning_ && finished) {
    syncWasRunning_ = false;
    // Stamped even while the screen is hidden, so the sync line is right when it is next read;
    // only the refresh needs the screen shown.
    syncFinishedAt_ = now();
    if (isShown()) launchAndLog(refreshAll(), dashboard_parts::kLog);
  } else if (status.running) {
    syncWasRunning_ = true;
  }
}

// ---- companies ----

QCoro::Task<void> DashboardScreenState::selectCompanyByGuid(QString guid) {
  // An empty guid, or one not in the list, changes nothing.
  if (guid.isEmpty()) co_return;
  // Held by value, so the loop's company stays valid across the await even if the app's list is
  // replaced meanwhile.
  const QList<AppCompany> companies = AppState::companies();
  for (const AppCompany& c : companies)
    if (c.companyGuid == guid) {
      auto changing = changeCompany(c);
      co_await std::move(changing);
      co_return;
    }
}

void DashboardScreenState::selectCompanyByGuidLater(const QString& guid) {
  launchAndLog(selectCompanyByGuid(guid), dashboard_parts::kLog);
}

// After the await only the parameter and the local `s` are used, never a member, so the dashboard
// may be deleted while the guid is being saved. Keep it so when adding steps.
QCoro::Task<void> DashboardScreenState::changeCompany(AppCompany company) {
  // Choosing the company already shown ends here, without a write or a reload.
  if (companyGuid_ && company.companyGuid == *companyGuid_) co_return;
  const DashboardScreenServicesPtr s = services_;  // kept for the await: new services may replace it
  auto saving = s->saveCompanyGuid(company.companyGuid);
  co_await std::move(saving);
  // Set only after the save has succeeded: if saving throws, the selected company stays as it was.
  // The screen does not load here; it follows through `onSelectedCompanyChanged`.
  AppState::setSelectedCompany(company);
  s->bumpCompaniesListVersion();
}

void DashboardScreenState::openCompanyPicker() { launchAndLog(showCompanyPicker(), dashboard_parts::kLog); }

QCoro::Task<void> DashboardScreenState::showCompanyPicker() {
  QPointer<DashboardScreenState> self(this);
  // The answer is matched against this same copy, so the rows offered and the companies searched
  // agree however long the sheet stays open.
  const QList<AppCompany> companies = AppState::companies();
  DialogHost* host = dialogs();
  if (companies.isEmpty() || !host) co_return;
  QVariantList rows;
  for (const AppCompany& c : companies) {
    const bool selected = companyGuid_ && c.companyGuid == *companyGuid_;
    rows << QVariantMap{{QStringLiteral("key"), c.companyGuid},
                        {QStringLiteral("label"), c.companyName},
                        {QStringLiteral("subtitle"), c.address.value_or(QString()).trimmed()},
                        {QStringLiteral("icon"), QStringLiteral("building")},
                        {QStringLiteral("selected"), selected}};
  }
  ModalRequest request;
  request.view = kDashboardChoiceSheet;
  request.properties = {{QStringLiteral("title"), QStringLiteral("Select Company")},
                        {QStringLiteral("rows"), rows},
                        {QStringLiteral("dividers"), true},
                        {QStringLiteral("sheetName"), QStringLiteral("dashCompanySheet")}};
  auto opening = host->open(std::move(request));
  const std::optional<QVariant> answer = co_await std::move(opening);
  // No answer means nothing was chosen. The dashboard may also have been deleted while the sheet
  // was open, and `self` is tested before it is used.
  if (!answer || !self) co_return;
  for (const AppCompany& c : companies)
    if (c.companyGuid == answer->toString()) {
      auto changing = self->changeCompany(c);
      co_await std::move(changing);
      co_return;
    }
}

// ---- period ----

void DashboardScreenState::changeRange() { launchAndLog(pickRange(), dashboard_parts::kLog); }

QCoro::Task<void> DashboardScreenState::pickRange() {
  QPointer<DashboardScreenState> self(this);
  // The picker opens on the ordered range, not on the raw stored dates.
  const std::pair<QDate, QDate> range = dateRangeForPeriod();
  FinalDatePickerInputs inputs;
  inputs.initial = FinalDateSelection::fromDateTimes(range.first, range.second);
  auto opening = showFinalDateSelector(dialogs(), std::move(inputs));
  const std::optional<FinalDateSelection> picked = co_await std::move(opening);
  // Stricter than the company picker: the screen must still be shown, not merely alive, for the
  // choice to count.
  if (!picked || !dashboard_parts::shownStill(self)) co_return;
  // Goes through the same map form the page itself sends, so both ways of choosing a period share
  // one parse and one check.
  self->pickPeriod(finalSelectionToMap(*picked));
}

void DashboardScreenState::pickPeriod(const QVariantMap& period) {
  const FinalDateSelection s = finalSelectionFromMap(period);
  const std::optional<QDate> from = onbParseTypedDate(s.fromYmd), to = onbParseTypedDate(s.toYmd);
  // Both ends must parse; with only one valid date the range stays as it is.
  if (!from || !to) return;
  // The screen's own dates are not set here. They follow in `onAppDateRangeChanged`, so the
  // app-wide range and the page cannot drift apart at this point.
  AppDateRange::set(*from, *to);
}

// ---- where taps lead ----

void DashboardScreenState::open(const QString& id, const QVariantMap& arguments) {
  services_->open(id, arguments);
}

void DashboardScreenState::openBox(int index) {
  // The index comes from the page and is checked against the current figures, which may have
  // changed since the row was drawn.
  if (index < 0 || index >= int(metrics_.size())) return;
  // A copy, so the box stays whole even if opening its page causes `metrics_` to be refilled.
  const DashboardMetricData box = metrics_[std::size_t(index)];
  if (!box.target) return;
  openBoxDetail(box);
}

void DashboardScreenState::openBoxDetail(const DashboardMetricData& box) {
  const std::optional<HomeBox> home = homeBoxOf(box.id);
  // The detail page needs a loaded company and one of the four home ids. Failing either, the box's
  // general report target is opened, if it has one.
  if (!company_ || !companyGuid_ || !home) {
    if (box.target) navigateToReportMetric(*box.target);
    return;
  }
  const auto [from, to] = dateRangeForPeriod();
  // With no known sync time an invalid QDateTime is passed along.
  const HomeBoxCompany company{company_->companyGuid, company_->companyName, lastSyncedAt().value_or(QDateTime())};
  const HomeBoxDestination d = home_boxes::homeBoxDetailScreen(*home, company, box.asOnDate, from, to);
  open(d.screenId, d.arguments);
}

void DashboardScreenState::openTile(const QString& metricId) { navigateToMetricById(metricId); }

// Receipts, payments and stock get their own arguments here; the other metrics go on to
// `navigateToReportMetric`. An unknown id is ignored.
void DashboardScreenState::navigateToMetricById(const QString& id) {
  const std::optional<ReportMetric> metric = DashboardKpiTiles::metricFromId(id);
  if (!metric) return;
  // These two use the home window and mark the filter as custom, so the detail page receives the
  // dates along with the metric.
  if (*metric == ReportMetric::receipts || *metric == ReportMetric::payments) {
    const auto [from, to] = newHomeWindow();
    open(ScreenIds::metricDetail, {{QStringLiteral("metric"), reportMetricId(*metric)},
                                   {QStringLiteral("filter"), QStringLiteral("custom")},
                                   {QStringLiteral("fromYmd"), dashboard_parts::ymd(from)},
                                   {QStringLiteral("toYmd"), dashboard_parts::ymd(to)}});
    return;
  }
  // Without a company, stock drops through to the plainer stock page below. Both ways put the end
  // date through `homeStockAsOn`, so they agree on the day.
  if (*metric == ReportMetric::stock && company_) {
    const auto [from, to] = dateRangeForPeriod();
    const HomeBoxCompany company{company_->companyGuid, company_->companyName, lastSyncedAt().value_or(QDateTime())};
    const HomeBoxDestination d = home_boxes::stockScreenFor(company, from, home_boxes::homeStockAsOn(to));
    open(d.screenId, d.arguments);
    return;
  }
  navigateToReportMetric(*metric);
}

// Sales and receivables open nothing until a company is loaded. The default case passes the metric
// alone, without a period.
void DashboardScreenState::navigateToReportMetric(ReportMetric metric) {
  const auto [from, to] = dateRangeForPeriod();
  const QString name = companyName();
  switch (metric) {
    case ReportMetric::sales:
      if (!companyGuid_) return;
      // This page takes its dates as local start-of-day times, unlike those that take yyyyMMdd
      // text.
      open(ScreenIds::phoneSalesDashboard, {{QStringLiteral("companyGuid"), companyGuid()},
                                            {QStringLiteral("companyName"), name},
                                            {QStringLiteral("fromDate"), from.startOfDay()},
                                            {QStringLiteral("toDate"), to.startOfDay()}});
      return;
    case ReportMetric::receivable:
      if (!companyGuid_) return;
      // The start is the financial year's start for the range's end date, so the chosen start date
      // has no effect on this page.
      open(ScreenIds::receivablesOverview, {{QStringLiteral("companyGuid"), companyGuid()},
                                            {QStringLiteral("companyName"), name},
                                            {QStringLiteral("fromYmd"), dashboard_parts::ymd(DateUtils::getFyStartDate(to))},
                                            {QStringLiteral("toYmd"), dashboard_parts::ymd(to)}});
      return;
    case ReportMetric::payable:
      open(ScreenIds::outstandingDetail, {{QStringLiteral("metric"), reportMetricId(metric)}});
      return;
    case ReportMetric::stock:
      open(ScreenIds::sqlLabStock, {{QStringLiteral("companyGuid"), companyGuid()},
                                    {QStringLiteral("asOnYmd"), dashboard_parts::ymd(home_boxes::homeStockAsOn(to))}});
      return;
    default:
      open(ScreenIds::metricDetail, {{QStringLiteral("metric"), reportMetricId(metric)}});
      return;
  }
}

// Uses the home window, not the plain range, and does nothing until a company is loaded.
void DashboardScreenState::openExpenses() {
  if (!company_) return;
  const auto [from, to] = newHomeWindow();
  open(ScreenIds::expensesDashboard, {{QStringLiteral("companyGuid"), companyGuid()},
                                      {QStringLiteral("companyName"), companyName()},
                                      {QStringLiteral("fromYmd"), dashboard_parts::ymd(from)},
                                      {QStringLiteral("toYmd"), dashboard_parts::ymd(to)}});
}

void DashboardScreenState::openProfitDashboard() {
  if (!company_) return;
  const auto [from, to] = newHomeWindow();
  open(ScreenIds::profitDashboard, {{QStringLiteral("companyGuid"), companyGuid()},
                                    {QStringLiteral("companyName"), companyName()},
                                    {QStringLiteral("fromYmd"), dashboard_parts::ymd(from)},
                                    {QStringLiteral("toYmd"), dashboard_parts::ymd(to)}});
}

void DashboardScreenState::openDeck() { launchAndLog(openOnboardingDeck(), dashboard_parts::kLog); }

// Asks the app-wide selection, not `company_`, so the deck can open before this screen has loaded
// its company. With none selected, or an empty guid, a short message appears instead.
QCoro::Task<void> DashboardScreenState::openOnboardingDeck() {
  const std::optional<AppCompany> selected = AppState::selectedCompany();
  if (selected && !selected->companyGuid.isEmpty()) {
    // Keeps the services alive through the await, since `setServices` may replace the member
    // meanwhile.
    const DashboardScreenServicesPtr services = services_;
    auto opening = services->openDeck(QPointer<QObject>(this), *selected);
    co_await std::move(opening);
    co_return;
  }
  showSnack(kSelectFirst);
}

void DashboardScreenState::showSnack(const QString& text) {
  snackText_ = text;
  // Goes up even when the text is the same, so the page can tell a repeated message from the one
  // already showing.
  const int serial = ++snackSerial_;
  Q_EMIT snackChanged();
  afterSleep(std::chrono::milliseconds(4000), this, [this, serial] {
    // Only the newest message's timer may clear the text. With messages at 0 s and 3 s, the first
    // timer fires at 4 s, sees serial 2 instead of 1 and leaves; the second clears at 7 s, giving
    // the later message its full four seconds.
    if (snackSerial_ != serial) return;
    snackText_.clear();
    Q_EMIT snackChanged();
  });
}
