/*
 * Connects the hub's facts to the view and the view's taps to pages. The getters keep no results:
 * each read works the value out again from the hub and the current brightness, and the changed
 * signal tells the view to read again. Only the month grid holds a copy of its facts, refreshed by
 * factsChanged. Taps ask the gstOpen rules where to go, and most of them then pass through open,
 * which hands the page to the hub's services. The hub may be absent at any time, so each path
 * tests for it first.
 */
#include "gst_hub_parts.h"

#include "gst_download_screen.h"
#include "gst_hub_panels.h"
#include "gst_hub_tiles.h"
#include "screens/gst/gst_screen_ids.h"
#include "kits/base/app_brightness.h"
#include "widgets/gst_itc_window.h"
#include "widgets/gst_month_grid.h"

using namespace gst_screens;

namespace {
bool hubPartsDarkNow() { return AppBrightness::instance().dark(); }

// The comparison goes place by place, so the same months in another order count as a new list.
bool sameList(const std::vector<gst_engine::GstMonthStat>& a, const std::vector<gst_engine::GstMonthStat>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (!a[i].sameRecord(b[i])) return false;
  return true;
}

QString screenIdOf(GstHubPage page) {
  switch (page) {
    case GstHubPage::Register: return ScreenIds::gstRegister;
    case GstHubPage::Reconciliation: return ScreenIds::gstReconciliation;
    case GstHubPage::BooksMatch: break;
  }
  return ScreenIds::gstBooksMatch;
}
}  // namespace

// The grid is a child of this object and is deleted with it, so monthGrid_ is never null here and
// the callback's `this` stays good for the grid's use.
GstHubParts::GstHubParts(QObject* parent) : QObject(parent), monthGrid_(new GstMonthGridState(this)) {
  monthGrid_->setOnOpenMonth([this](const gst_engine::GstMonthStat& m) { openRegisterForMonth(m); });
  // Colours are resolved inside the getters, so a switch of brightness has to announce a change
  // although no fact has moved.
  connect(&AppBrightness::instance(), &AppBrightness::changed, this, &GstHubParts::changed);
}

GstHubParts::~GstHubParts() = default;

void GstHubParts::setHub(GstDownloadScreenState* hub) {
  if (hub == hub_) return;
  // The old hub is let go before the new one is stored; otherwise its signals would go on
  // refreshing this object. Disconnecting a connection that was never made does nothing.
  disconnect(factsConnection_);
  disconnect(changedConnection_);
  hub_ = hub;
  if (hub_) {
    factsConnection_ = connect(hub_, &GstDownloadScreenState::factsChanged, this, &GstHubParts::factsChanged);
    // The years reply and the selected company come with the hub's own changes.
    changedConnection_ = connect(hub_, &GstDownloadScreenState::changed, this, &GstHubParts::changed);
  }
  // The grid is filled, or emptied when the hub is null, before hubChanged goes out, so listeners
  // find it already matching the new hub.
  factsChanged();
  Q_EMIT hubChanged();
}

void GstHubParts::factsChanged() {
  const std::vector<gst_engine::GstMonthStat> none;
  const auto& stats = hub_ ? hub_->monthStats() : none;
  // An unchanged list is not set again, which spares the grid a reset when only other facts moved.
  // The changed signal still goes out, because the getters depend on those other facts.
  if (!sameList(stats, monthGrid_->stats())) monthGrid_->setStats(stats);
  Q_EMIT changed();
}

qint64 GstHubParts::filesHeld() const { return hub_ ? gstFilesHeld(hub_->years()) : 0; }

GstHubStatusColumnLook GstHubParts::statusColumn() const {
  // A default column is the empty one, so a missing hub looks the same as a company without files.
  if (!hub_) return gstStatusColumnLook(GstStatusColumn{}, hubPartsDarkNow());
  return gstStatusColumnLook(
      gstStatusColumn(hub_->years(), hub_->monthStats(), hub_->summary().has_value(), hub_->suppliers()), hubPartsDarkNow());
}

GstHubTileLook GstHubParts::featureTile() const {
  return gstFeatureTileLook(gstFeatureTile(hub_ ? hub_->unreadableFiles() : 0), hubPartsDarkNow());
}

bool GstHubParts::portalIncomplete() const { return hub_ && gstPortalIncomplete(hub_->unreadableFiles()); }

GstHubBandTexts GstHubParts::band() const {
  if (!hub_) return gstIncompleteBandTexts(gstIncompleteBand(0, {}));
  return gstIncompleteBandTexts(gstIncompleteBand(hub_->unreadableFiles(), hub_->unreadableFileList()));
}

GstItcWindowLook GstHubParts::itcWindow() const {
  const std::vector<gst_engine::GstItcYear> none;
  return GstItcWindow::look(GstItcWindow::view(hub_ ? hub_->itcYears() : none, true), hubPartsDarkNow());
}

void GstHubParts::open(const GstPageOpen& page) {
  if (!hub_ || !hub_->services().openPage) return;
  hub_->services().openPage(screenIdOf(page.page), page.properties);
}

void GstHubParts::openRegisterForSupplier(int index) {
  // The index comes from the view, and the ranking may have gone or shrunk since its rows were
  // drawn, so it is checked against the present list.
  if (!hub_ || !hub_->suppliers() || index < 0 || index >= int(hub_->suppliers()->suppliers.size())) return;
  if (auto page = gstOpenRegisterForSupplier(hub_->selectedId(), hub_->suppliers()->suppliers[size_t(index)].gstin())) {
    open(*page);
  }
}

void GstHubParts::openBooksMatch() {
  if (!hub_) return;
  // There are three outcomes: a page is opened, a refusal is shown as the hub's error, and with no
  // company selected neither test matches and nothing happens.
  const gst_screens::GstBooksMatchOutcome outcome = gstOpenBooksMatch(hub_->selectedId(), hub_->unreadableFiles());
  if (const auto* page = std::get_if<GstPageOpen>(&outcome)) open(*page);
  if (const auto* refusal = std::get_if<QString>(&outcome)) hub_->setError(*refusal);
}

void GstHubParts::openReconciliation() {
  if (!hub_) return;
  if (auto page = gstOpenReconciliation(hub_->selectedId())) open(*page);
}

void GstHubParts::openRegister() {
  if (!hub_) return;
  hub_->openRegister();
}

void GstHubParts::openRegisterForYear(const QString& financialYear) {
  if (!hub_) return;
  if (auto page = gstOpenRegisterForYear(hub_->selectedId(), financialYear)) open(*page);
}

void GstHubParts::openRegisterForMonth(const gst_engine::GstMonthStat& month) {
  if (!hub_) return;
  if (auto page = gstOpenRegisterForMonth(hub_->selectedId(), month)) open(*page);
}
