/*
 * Turns geometry text and place records into outlines, a view transformation and a set of placed
 * labels. `load` projects everything into one flat scene space. A `Scene` borrows that geometry
 * and finds places in it by normalised name, while the view functions change a scale and an offset
 * and `overlay` brings the two together. Region pointers handed out by `match` and `drawn` point
 * into the geometry's list, so it must outlive them and stay unchanged. Malformed geometry throws,
 * whereas a malformed place simply finds no match.
 */
#include "kits/sales_map/sales_map_geometry.h"

#include "core/errors.h"

#include <QHash>
#include <algorithm>
#include <cmath>

namespace sales_map {

namespace {

// A missing key, a null or a value that is no object gives an empty string, so callers can compare
// levels and names without checking first. Numbers and other values come back as text.
QString str(const Json& m, const char* key) {
  if (!m.is_object()) return {};
  const auto it = m.find(key);
  if (it == m.end() || it->is_null()) return {};
  return it->is_string() ? json::toQString(it->get<std::string>()) : json::textForm(*it);
}
bool present(const Json& m, const char* key) {
  return m.is_object() && m.contains(key) && !m.at(key).is_null();
}
// Takes a real JSON true; 1 or "true" counts as false.
bool isTrue(const Json& m, const char* key) {
  return m.is_object() && m.contains(key) && m.at(key).is_boolean() && m.at(key).get<bool>();
}
std::optional<double> finite(const Json& m, const char* key) {
  if (!m.is_object() || !m.contains(key) || !m.at(key).is_number()) return std::nullopt;
  const double d = m.at(key).get<double>();
  return std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
}
// The strict counterpart of `finite`: bad geometry stops the load, while bad numbers in a place
// are just ignored.
double coordinate(const Json& v) {
  if (!v.is_number()) throw FormatError(QStringLiteral("A map coordinate is not a number."));
  const double d = v.get<double>();
  if (!std::isfinite(d)) throw FormatError(QStringLiteral("A map coordinate is not a number."));
  return d;
}
// Gives a point a box of 4 by 4 scene units, which is 0.8 degrees each way, so it can be fitted
// and united like a region.
QRectF square(QPointF c) { return {c.x() - 2, c.y() - 2, 4, 4}; }

// The valid `map_bounds` of a place, projected.
std::optional<QRectF> boundsOf(const Json& place) {
  if (!place.is_object() || !place.contains("map_bounds") || !place.at("map_bounds").is_object()) return std::nullopt;
  const Json& b = place.at("map_bounds");
  const auto minLat = finite(b, "min_lat"), minLon = finite(b, "min_lon"), maxLat = finite(b, "max_lat"), maxLon = finite(b, "max_lon");
  if (!minLat || !minLon || !maxLat || !maxLon) return std::nullopt;
  // Requiring min ≤ max also rejects a box across the 180° meridian, such as 170 to -170.
  if (*minLat < -90 || *maxLat > 90 || *minLon < -180 || *maxLon > 180 || *minLat > *maxLat || *minLon > *maxLon) return std::nullopt;
  // Scene y grows southwards, so the top left corner takes the largest latitude.
  return QRectF(project(*minLon, *maxLat), project(*maxLon, *minLat));
}

bool overlaps(const QRectF& a, const QRectF& b) {
  // Strict comparisons: rectangles that just share an edge do not overlap.
  return a.left() < b.right() && b.left() < a.right() && a.top() < b.bottom() && b.top() < a.bottom();
}

}  // namespace

// Five units per degree, with the origin at 180° west and 90° north, so the world spans 1800 by
// 900. Longitude 78 and latitude 22 land on (1290, 340).
QPointF project(double lon, double lat) { return {(lon + 180.0) * 5.0, (90.0 - lat) * 5.0}; }

// Reduces a name to lowercase ASCII letters and digits, then maps known variants to one spelling:
// "U.S.A." becomes "usa" and then "unitedstates". Both sides of a comparison must go through it,
// and new table keys must be written in the reduced form.
QString normal(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (const QChar c : text.toLower())
    if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')) out += c;
  static const QHash<QString, QString> other = {
      {QStringLiteral("usa"), QStringLiteral("unitedstates")},
      {QStringLiteral("us"), QStringLiteral("unitedstates")},
      {QStringLiteral("unitedstatesofamerica"), QStringLiteral("unitedstates")},
      {QStringLiteral("uk"), QStringLiteral("unitedkingdom")},
      {QStringLiteral("turkey"), QStringLiteral("turkiye")},
      {QStringLiteral("ahmadabad"), QStringLiteral("ahmedabad")},
      {QStringLiteral("bangalore"), QStringLiteral("bengaluru")},
      {QStringLiteral("orissa"), QStringLiteral("odisha")},
      {QStringLiteral("pondicherry"), QStringLiteral("puducherry")},
      {QStringLiteral("uttaranchal"), QStringLiteral("uttarakhand")},
  };
  return other.value(out, out);
}

Geometry load(const QByteArray& text) {
  // With exceptions turned off, unreadable text yields a discarded value, which fails the object
  // check below and ends in the same error.
  const Json doc = Json::parse(text.toStdString(), nullptr, false);
  if (!doc.is_object() || !doc.contains("features") || !doc.at("features").is_array())
    throw FormatError(QStringLiteral("The map geometry has no features."));
  Geometry g;
  for (const Json& f : doc.at("features")) {
    if (!f.is_object() || !f.contains("polygons") || !f.at("polygons").is_array())
      throw FormatError(QStringLiteral("A map feature has no polygons."));
    Region r{str(f, "name"), str(f, "level"), str(f, "country"), str(f, "state"), {}, {}};
    for (const Json& ring : f.at("polygons")) {
      if (!ring.is_array()) throw FormatError(QStringLiteral("A map ring is not a list."));
      if (ring.empty()) continue;
      QPolygonF poly;
      poly.reserve(qsizetype(ring.size()));
      for (const Json& pair : ring) {
        if (!pair.is_array() || pair.size() < 2) throw FormatError(QStringLiteral("A map point is not a pair."));
        // A pair holds longitude first, then latitude; further elements are ignored.
        poly << project(coordinate(pair[0]), coordinate(pair[1]));
      }
      // All rings of a feature share one path, whose default odd-even fill turns a ring inside
      // another into a hole.
      r.path.addPolygon(poly);
      // `addPolygon` leaves the subpath open; closing it makes the stroke draw the last edge too.
      r.path.closeSubpath();
    }
    r.bounds = r.path.boundingRect();
    g.regions.push_back(std::move(r));
  }
  if (doc.contains("points") && !doc.at("points").is_null()) {
    if (!doc.at("points").is_array()) throw FormatError(QStringLiteral("The map points are not a list."));
    for (const Json& p : doc.at("points")) {
      if (!p.is_object()) throw FormatError(QStringLiteral("A map point is not a map."));
      Point pt;
      pt.aliases << str(p, "name");
      // The name is already the first alias, so `matchPoint` has one list to search.
      if (p.contains("aliases") && p.at("aliases").is_array())
        for (const Json& a : p.at("aliases")) pt.aliases << (a.is_string() ? json::toQString(a.get<std::string>()) : json::textForm(a));
      pt.country = str(p, "country");
      pt.state = str(p, "state");
      // A missing coordinate becomes null here and makes `coordinate` throw.
      pt.position = project(coordinate(p.value("lon", Json())), coordinate(p.value("lat", Json())));
      g.points.push_back(std::move(pt));
    }
  }
  return g;
}

Scene::Scene(const Geometry* geometry, Json node, Json places, Json crumbs, bool showWorld)
    : g_(geometry),
      node_(node.is_object() ? std::move(node) : Json::object()),
      places_(places.is_array() ? std::move(places) : Json::array()),
      crumbs_(crumbs.is_array() ? std::move(crumbs) : Json::array()),
      showWorld_(showWorld) {}

std::optional<QString> Scene::ancestor(const QString& level) const {
  // Crumbs are searched from the front, so the first one of that level wins.
  for (const Json& c : crumbs_)
    if (str(c, "level") == level) return str(c, "label");
  return std::nullopt;
}

// Finds the one region with the place's level and name. The place's own country and state take
// precedence over those in the crumbs; where neither is known, that filter is skipped.
const Region* Scene::match(const Json& place) const {
  if (!g_) return nullptr;
  const QString level = str(place, "level");
  // These levels are looked up as points by `matchPoint`.
  if (level == u"taluka" || level == u"taluk" || level == u"city") return nullptr;
  const std::optional<QString> country = present(place, "country") ? std::optional(str(place, "country")) : ancestor(QStringLiteral("country"));
  const std::optional<QString> state = present(place, "state") ? std::optional(str(place, "state")) : ancestor(QStringLiteral("state"));
  const QString name = normal(str(place, "label"));
  const Region* found = nullptr;
  for (const Region& r : g_->regions) {
    if (r.level != level || normal(r.name) != name) continue;
    if (country && level != u"country" && normal(r.country) != normal(*country)) continue;
    if (state && level == u"district" && normal(r.state) != normal(*state)) continue;
    // A second hit makes the name ambiguous, and no outline is preferred to a wrong one: a
    // district name found in two states needs the state to be known.
    if (found) return nullptr;
    found = &r;
  }
  return found;
}

std::optional<Point> Scene::matchPoint(const Json& place) const {
  if (place.is_object() && place.contains("map_point") && place.at("map_point").is_object()) {
    const Json& mp = place.at("map_point");
    const auto lat = finite(mp, "lat"), lon = finite(mp, "lon");
    // Coordinates sent with the place count only when they are in range and no outline matches;
    // otherwise the lookup by name below still gets its turn.
    if (lat && lon && std::abs(*lat) <= 90 && std::abs(*lon) <= 180 && !match(place))
      return Point{{str(place, "label")}, str(place, "country"), str(place, "state"), project(*lon, *lat)};
  }
  const QString level = str(place, "level");
  if (!g_ || !(level == u"taluka" || level == u"taluk" || level == u"city" || level == u"place")) return std::nullopt;
  const std::optional<QString> country = present(place, "country") ? std::optional(str(place, "country")) : ancestor(QStringLiteral("country"));
  const std::optional<QString> state = present(place, "state") ? std::optional(str(place, "state")) : ancestor(QStringLiteral("state"));
  // Names at these levels repeat easily, so both country and state must be known before one is
  // trusted.
  if (!country || !state) return std::nullopt;
  const QString name = normal(str(place, "label")), c = normal(*country), s = normal(*state);
  const Point* found = nullptr;
  for (const Point& p : g_->points) {
    if (normal(p.country) != c || normal(p.state) != s) continue;
    if (std::none_of(p.aliases.begin(), p.aliases.end(), [&](const QString& a) { return normal(a) == name; })) continue;
    if (found) return std::nullopt;
    found = &p;
  }
  return found ? std::optional<Point>(*found) : std::nullopt;
}

std::vector<const Region*> Scene::drawn() const {
  std::vector<const Region*> out;
  if (!g_) return out;
  std::optional<QString> single;
  // At world level with the world view off, a lone country among the places narrows the outlines
  // to itself and brings in its states. With two or more, `single` is cleared and all countries
  // are drawn.
  if (str(node_, "level") == u"world" && !showWorld_) {
    int countries = 0;
    for (const Json& p : places_)
      if (str(p, "level") == u"country") ++countries, single = str(p, "label");
    if (countries != 1) single.reset();
  }
  std::optional<QString> country = ancestor(QStringLiteral("country"));
  if (!country) country = single;
  const std::optional<QString> state = ancestor(QStringLiteral("state"));
  for (const Region& r : g_->regions) {
    if (r.level == u"country" && (!single || normal(r.name) == normal(*single))) out.push_back(&r);
    else if (r.level == u"state" && country && normal(r.country) == normal(*country)) out.push_back(&r);
    else if (r.level == u"district" && state && normal(r.state) == normal(*state)) out.push_back(&r);
  }
  return out;
}

// Goes from the most specific frame to the most general, and the first that applies wins, so the
// order of these steps decides what the map shows.
QRectF Scene::selectionBounds() const {
  const Region* own = match(node_);
  const QString level = str(node_, "level");
  // The place's own `map_bounds` stand in when it has no outline, padded by 2 units on each side;
  // invalid ones fall through.
  if (!own)
    if (const std::optional<QRectF> b = boundsOf(node_)) return b->adjusted(-2, -2, 2, 2);
  if (level == u"world" && !showWorld_) {
    const Json* only = nullptr;
    int countries = 0;
    for (const Json& p : places_)
      if (str(p, "level") == u"country") ++countries, only = &p;
    if (countries == 1)
      if (const Region* r = match(*only)) return r->bounds;
  }
  if (level == u"world" && showWorld_) {
    std::optional<QRectF> all;
    for (const Json& p : places_) {
      std::optional<QRectF> box;
      if (const Region* r = match(p)) box = r->bounds;
      else if (const std::optional<Point> pt = matchPoint(p)) box = square(pt->position);
      if (box) all = all ? all->united(*box) : *box;
    }
    if (all) {
      // The margin is 12% of the longer side but at least 35: a box 500 wide and 200 high grows by
      // 60, one of 200 by 100 by 35.
      const double grow = std::max(35.0, 0.12 * std::max(all->width(), all->height()));
      return all->adjusted(-grow, -grow, grow, grow);
    }
  }
  if (const std::optional<Point> pt = matchPoint(node_)) return square(pt->position);
  // Must precede the outline's bounds. The box covers longitudes -130 to -59 and latitudes 51 to
  // 23, which keeps Alaska and Hawaii from shrinking the mainland.
  if (level == u"country" && normal(str(node_, "label")) == u"unitedstates") return QRectF(QPointF(250, 195), QPointF(605, 335));
  if (own) return own->bounds;
  // A place that matched nothing is framed by its district. The copy keeps its country and state,
  // so they still narrow the match.
  if (node_.contains("district") && node_.at("district").is_string()) {
    Json copy = node_;
    copy["label"] = node_.at("district");
    copy["level"] = "district";
    if (const Region* r = match(copy)) return r->bounds;
  }
  // Crumbs are tried from the innermost outwards, so the closest surrounding region is used.
  for (auto it = crumbs_.rbegin(); it != crumbs_.rend(); ++it)
    if (const Region* r = match(*it)) return r->bounds;
  // The last resort is the whole width of the world between latitudes 80 and -80.
  return QRectF(QPointF(0, 50), QPointF(1800, 850));
}

std::optional<Json> Scene::widenTarget() const {
  // The last crumb is the current place, so its parent is the one before it: for world / country /
  // state this gives the country.
  if (crumbs_.size() < 2) return std::nullopt;
  const Json& parent = crumbs_[crumbs_.size() - 2];
  if (!showWorld_ && str(parent, "level") == u"world") return std::nullopt;
  return parent;
}

bool fit(View& v, const QRectF& inBounds) {
  if (v.width <= 0 || v.height <= 0) return false;
  QRectF b = inBounds;
  // A region with no width or height fits as a point does, so the fit never divides by zero.
  if (b.width() <= 0 || b.height() <= 0) b = square(b.center());
  // Leaves 60 units free across and 85 down. A box of 100 by 50 in a view of 400 by 350 gives the
  // smaller of 3.4 and 5.3. The lower limit also catches a view smaller than those margins, where
  // the quotient turns negative.
  const double s = std::clamp(std::min((v.width - 60) / b.width(), (v.height - 85) / b.height()), 0.1, 60.0);
  v.fitScale = s;
  v.scale = s;
  v.tx = v.width / 2 - b.center().x() * s;
  v.ty = v.height / 2 - b.center().y() * s;
  return true;
}

void zoom(View& v, double factor, const std::function<bool()>& widen) {
  // The scene point at the centre is read before the scale changes, so it can be put back there
  // afterwards.
  const QPointF c = v.toScene(QPointF(v.width / 2, v.height / 2));
  const double s = std::clamp(v.scale * factor, 0.1, 100.0);
  // Zooming out below 70% of the fitted scale opens the parent instead, and the view is left alone
  // if that succeeds. With a fit of 10, one step of 0.625 gives 6.25, under the limit of 7.
  if (factor < 1 && s < 0.7 * v.fitScale && widen && widen()) return;
  v.scale = s;
  v.tx = v.width / 2 - c.x() * s;
  v.ty = v.height / 2 - c.y() * s;
}

void wheel(View& v, double dx, double dy, bool shift, const std::function<bool()>& widen) {
  if (dx == 0 && !shift) {
    // The exponential makes equal and opposite turns cancel out: `dy` of 100 zooms by about 0.82,
    // -100 by about 1.22.
    zoom(v, std::exp(-0.002 * dy), widen);
    return;
  }
  v.tx -= dx;
  v.ty -= dy;
}

Gesture gestureStart(const View& v, QPointF focal) { return {v.scale, v.toScene(focal)}; }

void gestureUpdate(View& v, const Gesture& g, double scale, QPointF focal) {
  // `scale` is relative to the start of the gesture, not to the previous update, so `g` must stay
  // the same throughout.
  const double s = std::clamp(g.startScale * scale, 0.1, 100.0);
  v.scale = s;
  // Keeps the scene point first touched under the moving focal point, so one formula covers pan
  // and pinch.
  v.tx = focal.x() - g.startPoint.x() * s;
  v.ty = focal.y() - g.startPoint.y() * s;
}

void gestureEnd(const View& v, const Gesture& g, const std::function<bool()>& widen) {
  // Being below the starting scale is required too, so a mere drag on an already small map does
  // not widen it.
  if (v.scale < g.startScale && v.scale < 0.7 * v.fitScale && widen) widen();
}

// The key `refitIfDue` compares to decide on a refit. The two counts make it change when geometry
// arrives after the scene and size are set.
QString signature(const Scene& s, const View& v, const Geometry& g) {
  QStringList keys;
  for (const Json& c : s.crumbs()) keys << str(c, "key");
  return keys.join(u'/') + u'|' + str(s.node(), "label") + u'|' + QString::number(v.width) + u'x' + QString::number(v.height) +
         u'|' + QString::number(g.regions.size()) + u'|' + QString::number(g.points.size());
}

Overlay overlay(const Scene& s, const View& v, const Measure& measure) {
  Overlay out;
  struct Item {
    Json place;
    int index;
  };
  std::vector<Item> items;
  for (std::size_t i = 0; i < s.places().size(); ++i) items.push_back({s.places()[i], int(i)});
  // With no places to show, the node itself gets a dot and a label; index -1 marks that it has no
  // row in `places()`.
  if (s.places().empty() && (s.match(s.node()) || s.matchPoint(s.node()))) {
    Json self = s.node();
    self["key"] = "selected-place";
    self["selected"] = true;
    items.push_back({std::move(self), -1});
  }
  int labels = 0;
  for (const Item& item : items) {
    const Region* r = s.match(item.place);
    const std::optional<Point> pt = r ? std::nullopt : s.matchPoint(item.place);
    const bool selected = isTrue(item.place, "selected");
    if ((!r && !pt) || (!isTrue(item.place, "can_open") && !selected)) continue;
    const QPointF p = v.toView(r ? r->bounds.center() : pt->position);
    // A place outside the view loses both its dot and its label.
    if (p.x() < 0 || p.x() > v.width || p.y() < 0 || p.y() > v.height) continue;
    const QString key = str(item.place, "key"), label = str(item.place, "label");
    out.dots.push_back({key, label, p, selected, item.index});
    // Labels go to the first three places that find room. The selected one may exceed that number,
    // and the others keep their dots.
    if (labels >= 3 && !selected) continue;
    const QSizeF text = measure(label);
    // A text 50.2 wide gives 51 + 24 = 75; one of 30 gives 54 and is raised to 60.
    const double w = std::clamp(std::ceil(text.width()) + 24, 60.0, 138.0);
    const double h = std::max(48.0, text.height() + 16);
    // Keeps the chip 4 from the left and 54 from the right. The inner `max` matters in a narrow
    // view, since `std::clamp` needs an upper bound no smaller than the lower.
    const double left = std::clamp(p.x() - w / 2, 4.0, std::max(4.0, v.width - w - 54));
    const double top = std::clamp(p.y() - h - 10, 4.0, std::max(4.0, v.height - 40 - h));
    const QRectF first(left, top, w, h);
    QRectF candidate = first;
    const auto clashes = [&](const QRectF& rect) {
      return std::any_of(out.chips.begin(), out.chips.end(), [&](const Chip& c) { return overlaps(c.rect, rect); });
    };
    for (const QPointF offset : {QPointF(0, -52), QPointF(0, 52), QPointF(-45, 0), QPointF(45, 0)}) {
      if (!clashes(candidate)) break;
      // Each try starts from the first position, so offsets do not add up. A move that would leave
      // the allowed area is skipped.
      const QRectF moved = first.translated(offset);
      if (moved.left() >= 4 && moved.right() <= v.width - 4 && moved.top() >= 4 && moved.bottom() <= v.height - 40) candidate = moved;
    }
    const QPointF d = candidate.center() - p;
    // The last try may still clash, so it is checked again. A chip whose centre ends more than 90
    // from its dot is dropped, and the dot stays.
    if (clashes(candidate) || std::hypot(d.x(), d.y()) > 90) continue;
    out.chips.push_back({key, label, candidate, !selected, item.index});
    out.leaders.emplace_back(p, candidate.center());
    ++labels;
  }
  return out;
}

}  // namespace sales_map
