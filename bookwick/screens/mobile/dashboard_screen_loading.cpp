// The home screen's loading: the company and its figures, the refresh and pull to refresh, the last sync time,
// the cash period and the warm-ups of the decks and sales summaries.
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

void logLine(const QString& text) { vlog::print(dashboard_parts::kLog + text); }

// The company's recorded type, read once per load; a failed read counts as no type.
QCoro::Task<std::optional<CompanyType>> readType(DashboardScreenServicesPtr services, QString guid) {
  try {
    auto resolving = services->resolveType(guid);
    co_return co_await std::move(resolving);
  } catch (const std::exception&) {
  }
  // A failed read and a company with no recorded type look the same to the caller, so the
  // archetype choice needs no error path for the type.
  co_return std::nullopt;
}

SharedOutcome<std::optional<CompanyType>> startTypeRead(DashboardScreenServicesPtr services, QString guid) {
  return SharedOutcome<std::optional<CompanyType>>::start(readType(std::move(services), std::move(guid)));
}

// Settles a read: never fails; a failure is logged once.
template <typename T>
QCoro::Task<SettledRead<T>> settle(QCoro::Task<T> read) {
  // Turning a failure into a value lets loadMetricData await its reads one after another without
  // one failed box losing the others.
  try {
    T value = co_await std::move(read);
    co_return SettledRead<T>::of(std::move(value));
  } catch (const std::exception& e) {
    logLine(QStringLiteral("Home read failed: ") + errorText(e));
  }
  co_return SettledRead<T>::failure();
}

// One level of a reply row as QML reads it: texts, numbers, flags; anything nested as its text form.
QVariantMap dashboardRowMap(const Json& row) {
  QVariantMap out;
  for (auto it = row.begin(); it != row.end(); ++it) {
    const QString key = QString::fromStdString(it.key());
    const Json& v = it.value();
    // Numbers, whole ones included, become doubles. A null keeps its key with an invalid QVariant,
    // so a field that came as null is still in the map.
    if (v.is_string())
      out.insert(key, json::toQString(v.get<std::string>()));
    else if (v.is_boolean())
      out.insert(key, v.get<bool>());
    else if (v.is_number())
      out.insert(key, v.get<double>());
    else if (v.is_null())
      out.insert(key, QVariant());
    else
      out.insert(key, json::textForm(v));
  }
  return out;
}

// A row that is not an object becomes an empty map rather than being skipped, so positions match
// the reply: a list of one object and the number 5 gives two entries, the second empty. A missing
// or non-array list gives no rows.
QVariantList mapRows(const Json* list) {
  QVariantList out;
  if (!list || !list->is_array()) return out;
  for (const Json& row : *list) out << (row.is_object() ? dashboardRowMap(row) : QVariantMap());
  return out;
}

// The rows come from summary.chart. A failed read, a reply of another shape or a missing chart all
// give an empty list, so the trend is simply set without rows.
QVariantList salesRows(const SettledRead<Json>& sales) {
  if (sales.failed || !sales.get() || !sales.get()->is_object()) return {};
  const Json* summary = json::object(*sales.get(), "summary");
  if (!summary) return {};
  const auto chart = summary->find("chart");
  return chart == summary->end() ? QVariantList() : mapRows(&*chart);
}

// The rows may sit in trend.chart.rows or directly in trend.rows, and the first place wins. Once
// chart has a "rows" key the second place is not tried, even when the first holds no list.
QVariantList purchaseRows(const SettledRead<Json>& purchase) {
  if (purchase.failed || !purchase.get() || !purchase.get()->is_object()) return {};
  const Json* trend = json::object(*purchase.get(), "trend");
  if (!trend) return {};
  if (const Json* chart = json::object(*trend, "chart"); chart && chart->contains("rows"))
    return mapRows(&chart->at("rows"));
  const auto rows = trend->find("rows");
  return rows == trend->end() ? QVariantList() : mapRows(&*rows);
}


// The sales deck's snapshot of `period`, read once for every reader of its preload key.
QCoro::Task<std::optional<OnbSalesSnapshot>> preloadSalesSnapshot(std::shared_ptr<OnbRemoteDb> db, QString guid,
                                                                  OnbPeriod period, QDate to) {
  const QString key = OnbSalesRepository::preloadKeyForPeriod(guid, period, to);
  // The loader holds its own share of db and keeps the repository in its own frame, so the read
  // does not depend on the caller that happened to start it.
  auto loader = [db, guid, period]() -> QCoro::Task<std::optional<OnbSalesSnapshot>> {
    OnbSalesRepository repository(db);
    auto loading = repository.load(guid, false, period);
    OnbSalesSnapshot s = co_await std::move(loading);
    co_return std::optional<OnbSalesSnapshot>(std::move(s));
  };
  auto reading = OnbPreload::once<OnbSalesSnapshot>(key, std::move(loader));
  co_return co_await std::move(reading);
}
}  // namespace

void DashboardScreenState::start() {
  // The flag is not cleared by stop(), so one object connects its listeners at most once in its
  // life.
  if (started_) return;
  started_ = true;
  launchAndLog(kpi_->loadKpiConfigs(), dashboard_parts::kLog);
  launchAndLog(loadCompanyAndMetrics(), dashboard_parts::kLog);
  listeners_.push_back(
      connect(&sync(), &BackgroundSyncService::statusChanged, this, &DashboardScreenState::onSyncStatusChanged));
  listeners_.push_back(connect(&AppState::selectedCompanyNotifier(), &AppStateNotifier::changed, this,
                               &DashboardScreenState::onSelectedCompanyChanged));
  listeners_.push_back(connect(&CompanyTypeResolver::revision(), &CounterNotifier::changed, this,
                               &DashboardScreenState::onCompanyTypeChanged));
  listeners_.push_back(connect(&AppDateRange::notifier(), &AppDateRangeNotifier::changed, this,
                               &DashboardScreenState::onAppDateRangeChanged));
  // The company list decides the picker's arrow.
  listeners_.push_back(
      connect(&AppState::companiesNotifier(), &AppStateNotifier::changed, this, &DashboardScreenState::changed));
  launchAndLog(loadLocalSyncTime(), dashboard_parts::kLog);
}

void DashboardScreenState::stop() {
  // Only the signal connections end here. Reads already running go on, and the shown checks after
  // their awaits decide whether their results are still used.
  for (const QMetaObject::Connection& c : listeners_) disconnect(c);
  listeners_.clear();
}

QCoro::Task<void> DashboardScreenState::loadCompanyAndMetrics() {
  QPointer<DashboardScreenState> self(this);
  const DashboardScreenServicesPtr services = services_;  // kept for the await: new services may replace it
  // The demo company's row has to be in place before the selection is read below, so a demo whose
  // company is not yet the selected one is awaited first.
  if (const std::optional<DemoCompany> demo = services->activeDemo()) {
    const auto& selected = AppState::selectedCompany();
    if (!selected || selected->companyGuid != demo->companyGuid) {
      auto ensuring = services->ensureDemoRow(*demo);
      co_await std::move(ensuring);
      if (!self) co_return;
    }
  }
  // The selection is asked for again because the await above may have changed it. With nothing
  // selected, the company held from before stays.
  if (const auto& selected = AppState::selectedCompany()) {
    companyGuid_ = selected->companyGuid;
    company_ = *selected;
  }
  // Comes after company_ is set, because the warm-up returns at once without a company.
  startDeckWarmup();
  auto loading = loadMetricData();
  co_await std::move(loading);
}

// Starts the box reads together, collects their replies, picks the company's archetype and only
// then replaces what is shown. Each stretch of awaiting is followed by a check that the screen and
// this load still count, so a late reply cannot overwrite newer figures.
QCoro::Task<void> DashboardScreenState::loadMetricData() {
  QPointer<DashboardScreenState> self(this);
  // Past the first await, members are reached through this pointer, and only after self has been
  // found non-null.
  auto* me = this;
  if (!companyGuid_) co_return;
  const QString guid = *companyGuid_;
  if (isShown()) {
    setLoading(true);
    // A reload for the same company keeps the old boxes on view while it runs; figures of another
    // company are cleared at once so they never stand under the new name.
    if (metricsGuid_ != guid) metrics_.clear();
    Q_EMIT changed();
  }
  const std::pair<QDate, QDate> range = dateRangeForPeriod();
  const QDate from = range.first, to = range.second;
  launchAndLog(startSalesSummaryWarmup(guid, from, to), dashboard_parts::kLog);
  const QDate stockAsOn = home_boxes::homeStockAsOn(to);
  const std::optional<QString> lastSynced = company_ ? company_->lastSyncedAt : std::nullopt;
  // The newest load wins. If this load takes token 1 and a refresh then takes token 2, this one
  // finds loadSeq_ at 2 when its replies arrive and draws nothing.
  const int token = ++loadSeq_;
  const DashboardScreenServicesPtr s = services_;

  // The company type, the four boxes and (on demand) the profit answer start together.
  const SharedOutcome<std::optional<CompanyType>> typeRead = startTypeRead(s, guid);
  auto salesRead = settle(s->sales(guid, from, to, lastSynced));
  auto purchaseRead = settle(s->purchase(guid, from, to));
  auto stockRead = settle(s->stock(guid, stockAsOn));
  auto receivablesRead = settle(s->receivables(guid, to, lastSynced));

  logLine(QStringLiteral("=== DASHBOARD LOAD === company=\"%1\" guid=%2 period=%3 FY: %4 -> %5 range: %6 -> %7")
              .arg(company_ ? company_->companyName : QString(), guid, selectedPeriod_,
                   company_ ? company_->startingFrom : QString(), company_ ? company_->endingAt : QString(),
                   DashboardKpiTiles::logDateTime(from), DashboardKpiTiles::logDateTime(to)));

  // Holds the profit read once somebody asks for it. The archetype choice may ask first and the
  // services branch again later, and both then get the same outcome from a single request. If
  // nobody asks, no request is made. The slot is shared so that it lives as long as the last user
  // of the lambda.
  auto profitHeld = std::make_shared<std::optional<SharedOutcome<SettledRead<Json>>>>();
  const auto profitOnce = [profitHeld, s, guid, from, to]() -> QCoro::Task<std::optional<Json>> {
    if (!*profitHeld)
      *profitHeld = SharedOutcome<SettledRead<Json>>::start(settle(s->loaders()->loadProfit(guid, from, to)));
    auto getting = (*profitHeld)->get();
    const SettledRead<Json> r = co_await std::move(getting);
    // A failed read reaches the caller as no value; the failure itself was already logged in
    // settle.
    if (!r.get()) co_return std::nullopt;
    co_return *r.get();
  };

  try {
    HomeBoxReplies replies;
    // QCoro tasks run from the moment they are created, so these awaits only collect the replies.
    // The total wait is roughly that of the slowest read, not the sum of the four.
    replies.sales = co_await std::move(salesRead);
    replies.purchase = co_await std::move(purchaseRead);
    replies.stock = co_await std::move(stockRead);
    replies.receivables = co_await std::move(receivablesRead);
    // The company is compared as well as the token, because the selection can move on before
    // another load has raised loadSeq_.
    if (self && me->isShown() && me->companyGuid_ == guid && me->loadSeq_ == token) {
      const auto typeOnce = [typeRead]() { return typeRead.get(); };
      auto resolving = dashboard_home_boxes::resolveArchetype(profitOnce, typeOnce);
      const CompanyArchetype archetype = co_await std::move(resolving);
      if (self && me->isShown()) {
        bool gone = false;
        // Only a services company needs revenue, expenses and profit, so these reads wait until
        // the archetype is known. All three are started before the first is awaited.
        if (archetype == CompanyArchetype::services) {
          auto revenueRead = settle(s->loaders()->loadRevenue(guid, from, to));
          auto expensesRead = settle(s->loaders()->loadExpenses(guid, from, to));
          auto profitRead = profitOnce();
          replies.revenue = co_await std::move(revenueRead);
          replies.expenses = co_await std::move(expensesRead);
          const std::optional<Json> profit = co_await std::move(profitRead);
          // No value is turned back into a failed read, so the profit box gets the same kind of
          // input as the others.
          replies.profit = profit ? SettledRead<Json>::of(*profit) : SettledRead<Json>::failure();
          // The screen may have gone during the three awaits. The result is kept in a flag because
          // the check below must not touch the object in that case.
          gone = !self || !me->isShown();
        }
        // The token is checked again, since choosing the archetype and the extra reads gave a
        // newer load time to start.
        if (!gone && me->loadSeq_ == token) {
          const dashboard_home_boxes::HomeBoxInputs inputs =
              dashboard_home_boxes::inputsFrom(archetype, replies, guid, to, stockAsOn);
          // The boxes are built in a local first, so an exception here leaves the boxes on view
          // untouched.
          std::vector<DashboardMetricData> boxes = dashboard_home_boxes::boxesFor(inputs);
          me->metrics_ = std::move(boxes);
          me->salesTrend_->setRows(SalesPurchaseTrend::salesMonths(salesRows(replies.sales)));
          me->purchaseTrend_->setRows(SalesPurchaseTrend::purchaseMonths(purchaseRows(replies.purchase)));
          // One successful read of the two is enough, even if it brought no rows; the trend counts
          // as missing only when both failed.
          me->hasTrendData_ = !(replies.sales.failed && replies.purchase.failed);
          me->metricsGuid_ = guid;
          me->updateCards();
          Q_EMIT me->changed();
          // The heavier deck reading and the tiles start only after the boxes are applied, and
          // nothing here waits for them.
          launchAndLog(me->startSalesBackfillWarmup(guid, from, to), dashboard_parts::kLog);
          launchAndLog(me->kpi_->refreshKpiValues(), dashboard_parts::kLog);
        }
      }
    }
  } catch (const std::exception& e) {
    logLine(QStringLiteral("Home boxes could not be drawn: ") + ::errorText(e));
  }
  // Also reached after a caught exception, so the loading state does not stay on when the boxes
  // could not be drawn.
  if (self && me->isShown()) {
    me->setLoading(false);
    Q_EMIT me->changed();
  }
}

QCoro::Task<void> DashboardScreenState::refreshAll() {
  QPointer<DashboardScreenState> self(this);
  // The preloads are dropped before anything is started, otherwise the warm-ups below could be
  // answered with the snapshots from before the refresh.
  OnbPreload::reset();
  if (isShown()) {
    // The number is handed to the cards and to the cash memo, so after a step from 3 to 4 they can
    // tell a new refresh from a repeat with the same company and dates. It is raised before
    // updateCards so the cards get the new number.
    ++refreshGeneration_;
    deckWarmupStarted_ = false;
    updateCards();
    Q_EMIT changed();
  }
  auto tiles = kpi_->loadKpiConfigs();
  co_await std::move(tiles);
  if (!self) co_return;
  auto loading = loadCompanyAndMetrics();
  co_await std::move(loading);
}

void DashboardScreenState::pullToRefresh() {
  // A second pull during a running refresh is ignored; the flag falls again after success and
  // after failure.
  if (refreshing_) return;
  refreshing_ = true;
  Q_EMIT changed();
  // The pointer is passed as a parameter, not captured: a coroutine copies its parameters into its
  // own frame, while captures would vanish with this temporary lambda at the first suspension.
  [](QPointer<DashboardScreenState> self) -> QCoro::Task<void> {
    try {
      auto refreshing = self->refreshAll();
      co_await std::move(refreshing);
    } catch (const std::exception& e) {
      logLine(::errorText(e));
    }
    if (!self) co_return;
    self->refreshing_ = false;
    Q_EMIT self->changed();
  }(QPointer<DashboardScreenState>(this));
}

QCoro::Task<void> DashboardScreenState::loadLocalSyncTime() {
  QPointer<DashboardScreenState> self(this);
  try {
    const DashboardScreenServicesPtr services = services_;
    auto reading = services->lastSuccessfulSync();
    const std::optional<QDateTime> at = co_await std::move(reading);
    // Without a recorded sync, the time already on view stays. A failed read is passed over
    // silently in the same way.
    if (!dashboard_parts::shownStill(self) || !at) co_return;
    self->localSyncTime_ = at;
    Q_EMIT self->changed();
  } catch (const std::exception&) {
  }
}

// Serves the cash and bank figures over the home window, which is taken at the moment of the call
// and may differ from the range the boxes were loaded for.
QCoro::Task<Json> DashboardScreenState::loadHomeCashPeriod() {
  const std::pair<QDate, QDate> window = newHomeWindow();
  auto reading = cashMemo_.read(services_->loaders(), companyGuid(), window.first, window.second, refreshGeneration_);
  co_return co_await std::move(reading);
}

void DashboardScreenState::updateCards() {
  // Without a company the cards keep their former inputs.
  if (!company_) return;
  const QString guid = companyGuid(), name = company_->companyName;
  const QString today = dashboard_parts::ymd(DateUtils::today());
  cashCard_->setInputs(guid, name, today, refreshGeneration_);
  stockCard_->setInputs(guid, today, name, rangeFromYmd(), rangeToYmd(), refreshGeneration_);
  flowCard_->setInputs(guid, rangeFromYmd(), rangeToYmd(), refreshGeneration_);
}

void DashboardScreenState::ensureRepository() {
  const QString guid = companyGuid();
  // One repository serves a company until another is selected. The old one goes through
  // deleteLater, so code still running on it in this event loop turn can finish.
  if (repository_ && repositoryGuid_ == guid) return;
  if (repository_) repository_->deleteLater();
  repositoryGuid_ = guid;
  repository_ = new OnbSalesRepository(std::make_shared<OnbRemoteDb>(guid, services_->deckRpc(), services_->deckRpc()), this);
}

void DashboardScreenState::startDeckWarmup() {
  if (!company_ || company_->companyGuid.isEmpty()) return;
  wireOnbRunway();
  wireOnbCollections(services_->deckRpc());
  ensureRepository();
  // The wiring and the repository come before this check, so a change of company gets its own
  // repository even when the warm-up was already announced.
  if (deckWarmupStarted_) return;
  deckWarmupStarted_ = true;
  QPointer<DashboardScreenState> self(this);
  // The signal is put off to the next turn of the event loop, so listeners do not run in the
  // middle of the load that called this, and the screen is checked again when it fires.
  QTimer::singleShot(0, this, [self] {
    if (dashboard_parts::shownStill(self)) Q_EMIT self->changed();
  });
}

QCoro::Task<void> DashboardScreenState::startSalesSummaryWarmup(QString guid, QDate from, QDate to) {
  const OnbPeriod period = OnbPeriod::custom(from, to);
  const auto db = std::make_shared<OnbRemoteDb>(guid, services_->deckRpc(), services_->deckRpc());
  // The preload store is told the company before the first read is placed in it.
  OnbPreload::enterCompany(guid);
  try {
    auto reading = preloadSalesSnapshot(db, guid, period, to);
    co_await std::move(reading);
  } catch (const std::exception&) {
    // The deck reads again when it opens.
  }
}

QCoro::Task<void> DashboardScreenState::startSalesBackfillWarmup(QString guid, QDate from, QDate to) {
  const OnbPeriod period = OnbPeriod::custom(from, to);
  const auto db = std::make_shared<OnbRemoteDb>(guid, services_->deckRpc(), services_->deckRpc());
  try {
    // Uses the same preload key as startSalesSummaryWarmup for the same company and range, so it
    // shares that snapshot instead of reading it a second time.
    auto reading = preloadSalesSnapshot(db, guid, period, to);
    const std::optional<OnbSalesSnapshot> snapshot = co_await std::move(reading);
    // Without a snapshot the contribution is not asked for.
    if (!snapshot) co_return;
    auto contribution = [db, period]() -> QCoro::Task<std::optional<OnbSalesContribution>> {
      OnbSalesRepository repository(db);
      auto asking = repository.loadContribution(period);
      OnbSalesContribution c = co_await std::move(asking);
      co_return std::optional<OnbSalesContribution>(std::move(c));
    };
    // The contribution has a key of its own, apart from the snapshot's. Its value is not used
    // here; the await only sees the preload through and catches its failure.
    const QString contributionKey = OnbSalesRepository::contributionPreloadKeyForPeriod(guid, period, to);
    auto contributing = OnbPreload::once<OnbSalesContribution>(contributionKey, std::move(contribution));
    co_await std::move(contributing);
  } catch (const std::exception&) {
  }
}
