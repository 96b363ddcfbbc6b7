/*
 * Holds the state behind a deck tab: it creates the repository for the selected company on first
 * activation and decides when the data must be loaded anew. A finished sync, an invalidated local
 * copy or a new sync time only marks the data stale. The reset comes later, in open or bump, when
 * the tab is entered again or pulled. bump also raises the generation, which gives deckKey a new
 * value.
 */
#include "screens/mobile/analytics_deck_tab.h"

#include "app_state/app_state.h"
#include "core/value_notifier.h"
#include "kits/report/onb_preload.h"
#include "kits/report/onb_sales_repository.h"
#include "kits/report/onb_runway_host.h"
#include "services/api/cloud_route.h"
#include "screens/mobile/onb_collections_host.h"
#include "services/local_store/local_company_store.h"
#include "services/sync/background_sync_service.h"

#include <QQmlEngine>

bool analyticsDeckPullPredicate(int depth) { return depth == 1; }

AnalyticsDeckTabState::AnalyticsDeckTabState(QObject* parent) : ScreenState(parent) {
  noted_ = AppState::selectedCompany();
}

AnalyticsDeckTabState::~AnalyticsDeckTabState() = default;

QString AnalyticsDeckTabState::deckKey() const {
  return QStringLiteral("analytics-deck-") + companyGuid() + QLatin1Char('-') + QString::number(generation_);
}

QObject* AnalyticsDeckTabState::repositoryObject() const { return repository_; }

void AnalyticsDeckTabState::start() {
  if (started_) return;
  started_ = true;
  setShown(true);
  connect(&LocalCompanyStore::revision(), &CounterNotifier::changed, this, &AnalyticsDeckTabState::onLocalCopyChanged);
  connect(&BackgroundSyncService::instance(), &BackgroundSyncService::statusChanged, this,
          &AnalyticsDeckTabState::onSyncStatus);
  // The shell rebuilds its tabs when the selected company's record changes.
  connect(&AppState::selectedCompanyNotifier(), &AppStateNotifier::changed, this, [this] { rebuilt(active_); });
  // Before start, setActive only stores the flag and emits changed, so a tab activated early is
  // opened here.
  if (active_) open();
}

void AnalyticsDeckTabState::setActive(bool active) {
  if (active_ == active) return;
  const bool was = active_;
  active_ = active;
  Q_EMIT changed();
  if (started_) rebuilt(was);
}

void AnalyticsDeckTabState::open() {
  const std::optional<AppCompany>& selected = AppState::selectedCompany();
  if (!selected || selected->companyGuid.isEmpty()) return;
  if (stale_) {
    OnbPreload::reset();
    stale_ = false;
  }
  wireOnbRunway();
  wireOnbCollections();
  shown_ = selected;
  auto db = std::make_shared<OnbRemoteDb>(selected->companyGuid, cloudRoute(), cloudRoute());
  repository_ = new OnbSalesRepository(std::move(db), this);
  // The repository is a child of this object, so the QML engine must not collect it.
  QQmlEngine::setObjectOwnership(repository_, QQmlEngine::CppOwnership);
  Q_EMIT changed();
}

void AnalyticsDeckTabState::bump() {
  if (!repository_) return;
  stale_ = false;
  OnbPreload::reset();
  ++generation_;
  Q_EMIT changed();
}

void AnalyticsDeckTabState::markStale() {
  if (stale_) return;
  stale_ = true;
  Q_EMIT changed();
}

void AnalyticsDeckTabState::pulled(int depth) {
  if (!analyticsDeckPullPredicate(depth) || !isShown() || !repository_) return;
  bump();
}

void AnalyticsDeckTabState::onSyncStatus() {
  const BackgroundSyncStatus& status = BackgroundSyncService::instance().status();
  // Counts a completed sync only if it was seen running, so one that had ended before this tab
  // listened marks nothing.
  if (syncSeenRunning_ && !status.running && status.completed) {
    syncSeenRunning_ = false;
    markStale();
  } else if (status.running) {
    syncSeenRunning_ = true;
  }
}

void AnalyticsDeckTabState::onLocalCopyChanged() {
  // Until open has run there is no shown company, so the one noted at construction is compared
  // instead.
  const std::optional<AppCompany>& ref = shown_ ? shown_ : noted_;
  const std::optional<QString>& closed = LocalCompanyStore::lastInvalidatedGuid().value();
  if (ref && closed && *closed == ref->companyGuid) markStale();
}

void AnalyticsDeckTabState::rebuilt(bool wasActive) {
  const std::optional<AppCompany>& selected = AppState::selectedCompany();
  std::optional<AppCompany>& ref = shown_ ? shown_ : noted_;
  // Another company: the shell gives it a tab of its own (a new key), so this one reads nothing for it.
  if ((selected ? selected->companyGuid : QString()) != (ref ? ref->companyGuid : QString())) return;
  if (selected && ref && selected->companyGuid == ref->companyGuid && selected->lastSyncedAt != ref->lastSyncedAt) {
    // Remembers the new sync time, so a later notification with the same time does not mark the
    // deck stale again.
    ref = selected;
    markStale();
  }
  // A deck that goes stale while the user is on it is left alone; it resets on the next entry or
  // pull.
  if (active_ && !repository_)
    open();
  else if (!wasActive && active_ && stale_)
    bump();
}
