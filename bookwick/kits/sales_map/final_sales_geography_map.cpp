/*
 * Holds the state of the sales map and paints it. New geometry, a new scene or a new size rebuilds
 * the overlay at once, while the refit they may call for waits for the event loop. Zoom, wheel and
 * pinch change the view directly, then announce it and rebuild the overlay. The painters keep no
 * copy of this state: they repaint on its signals and read it while painting. Taps come back as
 * row indexes, are looked up in the overlay and leave through `onOpen`.
 */
#include "kits/sales_map/final_sales_geography_map.h"

#include "core/log.h"
#include "kits/base/app_typography.h"
#include "kits/report_theme/onb_theme.h"

#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QTimer>

namespace {

const QString kDefaultInfo = QStringLiteral(
    "Dots show approximate place centres, not customer addresses or taluka boundaries. Only places with sales are "
    "labelled. Boundaries are for navigation.");

QColor argb(quint32 c) { return QColor::fromRgba(c); }

// The carried geometry, parsed once for the process: every map view shares the same read-only paths.
std::shared_ptr<const sales_map::Geometry> carried(bool& failed) {
  static std::shared_ptr<const sales_map::Geometry> geometry;
  static bool bad = false;
  static bool tried = false;
  if (!tried) {
    // Set before the attempt, so a failed load is not repeated: later callers get the same null
    // pointer with `failed` true.
    tried = true;
    QFile f(QStringLiteral(":/Velmora/SalesMap/assets/geo/sales_map_geometry.json"));
    try {
      if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("the map geometry is missing");
      geometry = std::make_shared<const sales_map::Geometry>(sales_map::load(f.readAll()));
    } catch (const std::exception& e) {
      bad = true;
      vlog::print(QStringLiteral("[SALES MAP] geometry unavailable: ") + QString::fromUtf8(e.what()));
    }
  }
  failed = bad;
  return geometry;
}

}  // namespace

namespace {
KeyedListModel<SalesMapMark>* marks(QObject* parent) {
  return new KeyedListModel<SalesMapMark>({{"key", &SalesMapMark::key},
                                           {"label", &SalesMapMark::label},
                                           {"px", &SalesMapMark::px},
                                           {"py", &SalesMapMark::py},
                                           {"w", &SalesMapMark::w},
                                           {"h", &SalesMapMark::h},
                                           {"selected", &SalesMapMark::selected},
                                           {"tappable", &SalesMapMark::tappable}},
                                          [](const SalesMapMark& m) { return m.key; }, parent);
}
}  // namespace

// `geometry_` is declared before `scene_`, so its pointer is ready when the scene takes it. It
// starts as an empty geometry and not as null because `geometry()` dereferences it without a
// check.
FinalSalesGeographyMapState::FinalSalesGeographyMapState(QObject* parent)
    : QObject(parent),
      geometry_(std::make_shared<const sales_map::Geometry>()),
      scene_(geometry_.get(), Json::object(), Json::array(), Json::array(), true),
      dots_(marks(this)),
      chips_(marks(this)) {
  // Measures the label wrapped at 118 pixels, with a height large enough not to limit the
  // wrapping. A full 118 plus the 24 of padding added in `overlay` makes 142, which is capped
  // there at 138.
  measure_ = [](const QString& text) {
    QFont font;
    font.setPixelSize(qRound(12.5 * AppTypography::scale()));
    font.setWeight(QFont::Bold);
    return QFontMetricsF(font).boundingRect(QRectF(0, 0, 118, 10000), Qt::TextWordWrap, text).size();
  };
}

void FinalSalesGeographyMapState::loadAsset() {
  bool failed = false;
  std::shared_ptr<const sales_map::Geometry> g = carried(failed);
  unavailable_ = failed;
  // On failure the geometry already held stays in place, and only the flag tells the view that the
  // map is unavailable.
  if (g) geometry_ = std::move(g);
  // The scene has a raw pointer to the geometry and `drawn_` points at its regions, so both must
  // be renewed after a swap. `setScene` takes its arguments by value, so they are copied out
  // before `scene_` is overwritten.
  setScene(scene_.node(), scene_.places(), scene_.crumbs(), scene_.showWorld());
  emit geometryChanged();
}

void FinalSalesGeographyMapState::loadText(const QByteArray& text) {
  try {
    geometry_ = std::make_shared<const sales_map::Geometry>(sales_map::load(text));
    unavailable_ = false;
  } catch (const std::exception&) {
    // Unlike `loadAsset`, a failure here drops the old outlines for an empty geometry.
    geometry_ = std::make_shared<const sales_map::Geometry>();
    unavailable_ = true;
  }
  setScene(scene_.node(), scene_.places(), scene_.crumbs(), scene_.showWorld());
  emit geometryChanged();
}

void FinalSalesGeographyMapState::setScene(Json node, Json places, Json crumbs, bool showWorld) {
  scene_ = sales_map::Scene(geometry_.get(), std::move(node), std::move(places), std::move(crumbs), showWorld);
  // Refreshed before `sceneChanged`, since listeners such as the regions painter draw from this
  // list.
  drawn_ = scene_.drawn();
  emit sceneChanged();
  refitIfDue();
  rebuildOverlay();
}

void FinalSalesGeographyMapState::setTouchable(bool on) {
  if (on == touchable_) return;
  touchable_ = on;
  emit touchableChanged();
}

void FinalSalesGeographyMapState::setInfo(const QString& info) {
  info_ = info;
  emit sceneChanged();
}

QString FinalSalesGeographyMapState::caption() const {
  return unavailable_ ? QStringLiteral("Map unavailable · details remain below") : QStringLiteral("Drag to explore · pinch to zoom");
}

double FinalSalesGeographyMapState::mapHeight() const {
  const Json& n = scene_.node();
  return n.is_object() && n.value("level", Json()) == "world" ? 300 : 350;
}

QString FinalSalesGeographyMapState::info() const { return info_.isEmpty() ? kDefaultInfo : info_; }

void FinalSalesGeographyMapState::layout(double width, double height) {
  view_.width = width;
  view_.height = height;
  refitIfDue();
  rebuildOverlay();
}

// The map refits when the path, the node, the size or the loaded geometry changed, after the frame.
void FinalSalesGeographyMapState::refitIfDue() {
  // The signature leaves out scale and offset, so panning and zooming do not pull the map back to
  // its fit.
  const QString sig = sales_map::signature(scene_, view_, *geometry_);
  if (sig == signature_) return;
  // Stored even when a fit is already pending: that fit reads the scene and size as they are when
  // it runs, so several changes in one turn end in one fit to the latest state.
  signature_ = sig;
  if (fitPending_) return;
  fitPending_ = true;
  // Passing `this` as context drops the call if the state is destroyed before the timer fires.
  QTimer::singleShot(0, this, [this] {
    fitPending_ = false;
    fit();
  });
}

void FinalSalesGeographyMapState::fit() {
  // Without a size there is nothing to fit. The later `layout` that brings one changes the
  // signature and schedules another fit.
  if (!sales_map::fit(view_, scene_.selectionBounds())) return;
  emit transformChanged();
  rebuildOverlay();
}

void FinalSalesGeographyMapState::setView(const sales_map::View& v) {
  view_ = v;
  emit transformChanged();
  rebuildOverlay();
}

// Asks the owner to open the parent place and tells the zoom code whether there was one. `parent`
// is a copy, so the handler can replace the scene while it runs.
bool FinalSalesGeographyMapState::widen() {
  const std::optional<Json> parent = scene_.widenTarget();
  if (!parent) return false;
  if (onOpen) onOpen(*parent);
  return true;
}

void FinalSalesGeographyMapState::zoomIn() {
  sales_map::zoom(view_, 1.6, [this] { return widen(); });
  emit transformChanged();
  rebuildOverlay();
}

void FinalSalesGeographyMapState::zoomOut() {
  // The inverse of the 1.6 in `zoomIn`: 1.6 × 0.625 = 1, so one step out undoes one step in unless
  // a limit or a widening steps in.
  sales_map::zoom(view_, 0.625, [this] { return widen(); });
  emit transformChanged();
  rebuildOverlay();
}

void FinalSalesGeographyMapState::wheel(double dx, double dy, bool shift) {
  if (!touchable_) return;
  sales_map::wheel(view_, dx, dy, shift, [this] { return widen(); });
  emit transformChanged();
  rebuildOverlay();
}

// Must come before the updates of a gesture, which all work from the scale and scene point stored
// here.
void FinalSalesGeographyMapState::gestureStart(double x, double y) { gesture_ = sales_map::gestureStart(view_, QPointF(x, y)); }

void FinalSalesGeographyMapState::gestureUpdate(double scale, double x, double y) {
  if (!touchable_) return;
  sales_map::gestureUpdate(view_, gesture_, scale, QPointF(x, y));
  emit transformChanged();
  rebuildOverlay();
}

void FinalSalesGeographyMapState::gestureEnd() {
  if (touchable_) sales_map::gestureEnd(view_, gesture_, [this] { return widen(); });
}

void FinalSalesGeographyMapState::openDot(int index) {
  // The rows given to QML are in the order of `overlay_.dots`, so a row index is valid for both.
  // The range check covers an index that outlived a rebuild.
  if (!touchable_ || index < 0 || index >= int(overlay_.dots.size())) return;
  const sales_map::Dot& d = overlay_.dots[size_t(index)];
  // `place` is -1 for the entry that stands for the current node itself, which has no row in
  // `places()`.
  if (d.selected || d.place < 0 || !onOpen) return;
  onOpen(scene_.places()[size_t(d.place)]);
}

void FinalSalesGeographyMapState::openChip(int index) {
  if (!touchable_ || index < 0 || index >= int(overlay_.chips.size())) return;
  const sales_map::Chip& c = overlay_.chips[size_t(index)];
  if (!c.tappable || c.place < 0 || !onOpen) return;
  onOpen(scene_.places()[size_t(c.place)]);
}

void FinalSalesGeographyMapState::world() {
  if (touchable_ && onWorld) onWorld();
}

void FinalSalesGeographyMapState::rebuildOverlay() {
  overlay_ = sales_map::overlay(scene_, view_, measure_);
  std::vector<SalesMapMark> dots, chips;
  dots.reserve(overlay_.dots.size());
  // For a dot, `px` and `py` are its centre and 44 by 44 is the tap area; for a chip below they
  // are the top left corner.
  for (const sales_map::Dot& d : overlay_.dots) dots.push_back({d.key, d.label, d.at.x(), d.at.y(), 44, 44, d.selected, !d.selected});
  for (const sales_map::Chip& c : overlay_.chips)
    chips.push_back({c.key, c.label, c.rect.x(), c.rect.y(), c.rect.width(), c.rect.height(), !c.tappable, c.tappable});
  dots_->setRows(std::move(dots));
  chips_->setRows(std::move(chips));
  emit overlayChanged();
}

// ---- painters ----

SalesRegionsPainter::SalesRegionsPainter(QQuickItem* parent) : QQuickPaintedItem(parent) { setAntialiasing(true); }

void SalesRegionsPainter::setMap(FinalSalesGeographyMapState* m) {
  if (m == map_) return;
  // Cuts every connection from the old map to this item, so it stops causing repaints here.
  if (map_) disconnect(map_, nullptr, this, nullptr);
  map_ = m;
  if (map_) {
    connect(map_, &FinalSalesGeographyMapState::transformChanged, this, [this] { update(); });
    connect(map_, &FinalSalesGeographyMapState::sceneChanged, this, [this] { update(); });
    connect(map_, &FinalSalesGeographyMapState::geometryChanged, this, [this] { update(); });
  }
  emit mapChanged();
  update();
}

void SalesRegionsPainter::setDark(bool d) {
  if (d == dark_) return;
  dark_ = d;
  emit mapChanged();
  update();
}

void SalesRegionsPainter::paint(QPainter* p) {
  const QColor page = dark_ ? QColor(0x12, 0x12, 0x18) : QColor(0xF7, 0xF8, 0xFA);
  const QColor light = dark_ ? QColor(0x25, 0x25, 0x35) : QColor(0xF3, 0xF4, 0xF6);
  const QColor muted = dark_ ? QColor(0x8A, 0x8A, 0x9A) : QColor(0x6B, 0x72, 0x80);
  // The page colour comes first, so an item without a map or a usable scale still shows a plain
  // background.
  p->fillRect(boundingRect(), page);
  if (!map_) return;
  const sales_map::View& v = map_->view();
  if (v.scale <= 0) return;
  // The fill lies 8% of the way from the light colour to the muted one: red in the light theme
  // goes from 243 towards 107 and ends near 232.
  const QColor fill = QColor::fromRgbF(light.redF() + (muted.redF() - light.redF()) * 0.08,
                                       light.greenF() + (muted.greenF() - light.greenF()) * 0.08,
                                       light.blueF() + (muted.blueF() - light.blueF()) * 0.08);
  QColor stroke = muted;
  stroke.setAlphaF(0.5);
  p->save();
  // Translating before scaling gives view = scene × scale + offset, the same mapping that `fit`
  // solves for.
  p->translate(v.tx, v.ty);
  p->scale(v.scale, v.scale);
  for (const sales_map::Region* r : map_->drawn()) {
    p->fillPath(r->path, fill);
    // The painter multiplies pen widths by the scale, so dividing here keeps borders equally thin
    // at every zoom: at scale 4 a country pen of 0.2 comes out as 0.8.
    QPen pen(stroke, (r->level == u"country" ? 0.8 : 0.6) / v.scale);
    p->strokePath(r->path, pen);
  }
  p->restore();
}

SalesMapAnchorsPainter::SalesMapAnchorsPainter(QQuickItem* parent) : QQuickPaintedItem(parent) { setAntialiasing(true); }

void SalesMapAnchorsPainter::setMap(FinalSalesGeographyMapState* m) {
  if (m == map_) return;
  if (map_) disconnect(map_, nullptr, this, nullptr);
  map_ = m;
  // Only the overlay is drawn here, and it is rebuilt after each change of view or scene, so this
  // one signal is enough.
  if (map_) connect(map_, &FinalSalesGeographyMapState::overlayChanged, this, [this] { update(); });
  emit mapChanged();
  update();
}

void SalesMapAnchorsPainter::paint(QPainter* p) {
  if (!map_) return;
  QColor c = argb(OnbTheme::base(OnbFamily::income));
  c.setAlphaF(0.55);
  p->setPen(QPen(c, 1));
  // Leaders run from the dot to the centre of its chip, and are drawn first so that the dots lie
  // on top.
  for (const auto& [from, to] : map_->overlayData().leaders) p->drawLine(from, to);
  p->setPen(Qt::NoPen);
  p->setBrush(c);
  for (const sales_map::Dot& d : map_->overlayData().dots) p->drawEllipse(d.at, 3.5, 3.5);
}
