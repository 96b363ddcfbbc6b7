#pragma once
// The sales map's geometry as plain, tested C++: the carried outlines and town points parsed once into
// projected paths with their bounds, name matching, which outlines a node draws, the rectangle a fit shows,
// the fit, zoom, wheel and gesture steps, widening, and the dots and label chips of the places in view.
#include "core/json.h"

#include <QByteArray>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace sales_map {

// 1800 by 900 scene units, 5 a degree: x grows east from −180, y south from 90.
QPointF project(double lon, double lat);
// Lower case, a–z and 0–9 only, then the table of other spellings (usa → unitedstates, orissa → odisha, ...).
QString normal(const QString& text);

struct Region {
  QString name, level, country, state;
  QPainterPath path;
  QRectF bounds;
};
struct Point {
  QStringList aliases;
  QString country, state;
  QPointF position;
};
struct Geometry {
  std::vector<Region> regions;
  std::vector<Point> points;
};
// Parses the asset; FormatError for anything that is not the expected shape.
Geometry load(const QByteArray& text);

// A node, its places and crumbs as one reply gives them, over the loaded geometry.
class Scene {
 public:
  Scene(const Geometry* geometry, Json node, Json places, Json crumbs, bool showWorld);
  const Json& node() const { return node_; }
  const Json& places() const { return places_; }
  const Json& crumbs() const { return crumbs_; }
  bool showWorld() const { return showWorld_; }

  const Region* match(const Json& place) const;
  std::optional<Point> matchPoint(const Json& place) const;
  // The regions painted, in file order.
  std::vector<const Region*> drawn() const;
  QRectF selectionBounds() const;
  // The label of the first crumb of that level.
  std::optional<QString> ancestor(const QString& level) const;
  // The crumb a zoom-out opens, when widening is allowed.
  std::optional<Json> widenTarget() const;

 private:
  const Geometry* g_;
  Json node_, places_, crumbs_;
  bool showWorld_;
};

// The view's transformation: a uniform scale and a translation (a scene point q shows at s·q + t).
struct View {
  double width = 0, height = 0;
  double scale = 0.1, tx = 0, ty = 0;
  double fitScale = 0.1;
  QPointF toView(QPointF q) const { return {q.x() * scale + tx, q.y() * scale + ty}; }
  QPointF toScene(QPointF p) const { return {(p.x() - tx) / scale, (p.y() - ty) / scale}; }
};

// Fits the bounds (no change while the view has no size); true when it fitted.
bool fit(View& v, const QRectF& bounds);
// Zooms about the centre; a zoom-out below 0.7 of the fit scale calls `widen` and, when that reports true,
// leaves the view as it was.
void zoom(View& v, double factor, const std::function<bool()>& widen);
// A wheel step: no sideways part and no Shift zooms by e^(−0.002·dy); otherwise it pans.
void wheel(View& v, double dx, double dy, bool shift, const std::function<bool()>& widen);
// A drag or pinch: start, update with the gesture's scale and focal point, end (may widen).
struct Gesture {
  double startScale = 0.1;
  QPointF startPoint;
};
Gesture gestureStart(const View& v, QPointF focal);
void gestureUpdate(View& v, const Gesture& g, double scale, QPointF focal);
void gestureEnd(const View& v, const Gesture& g, const std::function<bool()>& widen);
// A refit is due when this changes: crumb keys, node label, size, loaded counts.
QString signature(const Scene& s, const View& v, const Geometry& g);

struct Dot {
  QString key, label;
  QPointF at;
  bool selected = false;
  int place = -1;  // index in places, -1 for the node itself
};
struct Chip {
  QString key, label;
  QRectF rect;
  bool tappable = true;
  int place = -1;
};
struct Overlay {
  std::vector<Dot> dots;
  std::vector<Chip> chips;
  std::vector<std::pair<QPointF, QPointF>> leaders;
};
// The size of a label at the chip's style and width limit.
using Measure = std::function<QSizeF(const QString& text)>;
Overlay overlay(const Scene& s, const View& v, const Measure& measure);

}  // namespace sales_map
