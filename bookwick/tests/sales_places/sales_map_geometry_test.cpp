// The sales map's geometry as tables: projection, names, matching, which outlines are drawn, the rectangle a
// fit shows, fit, zoom, wheel and gestures, widening, the dots and label chips; and the map's state over a
// bad asset and over the carried one.
#include "kits/sales_map/final_sales_geography_map.h"
#include "kits/sales_map/sales_map_geometry.h"

#include <QFile>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

namespace sales_map_geometry_test {

using namespace sales_map;

// A small world: two countries, a state of each, two districts, towns (two of one name in one state).
const char* const kAsset = R"({
 "features": [
  {"name": "India", "level": "country", "polygons": [[[68, 8], [97, 8], [97, 36], [68, 36]]]},
  {"name": "United States", "level": "country", "polygons": [[[-125, 25], [-67, 25], [-67, 49], [-125, 49]], [[-168, 55], [-141, 55], [-141, 71], [-168, 71]]]},
  {"name": "Maharashtra", "level": "state", "country": "India", "polygons": [[[72.6, 15.6], [80.9, 15.6], [80.9, 22.0], [72.6, 22.0]]]},
  {"name": "Odisha", "level": "state", "country": "India", "polygons": [[[81.4, 17.8], [87.5, 17.8], [87.5, 22.6], [81.4, 22.6]]]},
  {"name": "Puducherry", "level": "state", "country": "India", "polygons": [[[79.7, 11.8], [79.9, 11.8], [79.9, 12.0], [79.7, 12.0]]]},
  {"name": "Karnataka", "level": "state", "country": "India", "polygons": [[[74, 11.5], [78.5, 11.5], [78.5, 18.5], [74, 18.5]]]},
  {"name": "Texas", "level": "state", "country": "United States", "polygons": [[[-106, 26], [-94, 26], [-94, 36], [-106, 36]]]},
  {"name": "Pune", "level": "district", "country": "India", "state": "Maharashtra", "polygons": [[[73.4, 17.9], [75, 17.9], [75, 19.4], [73.4, 19.4]]]},
  {"name": "Bengaluru Urban", "level": "district", "country": "India", "state": "Karnataka", "polygons": [[[77.3, 12.7], [77.9, 12.7], [77.9, 13.2], [77.3, 13.2]]]},
  {"name": "Thane", "level": "district", "country": "India", "state": "Maharashtra", "polygons": [[[73, 19], [73, 19], [73, 19]]]},
  {"name": "Twin", "level": "state", "country": "India", "polygons": [[[70, 20], [71, 20], [71, 21]]]},
  {"name": "Twin", "level": "state", "country": "India", "polygons": [[[72, 20], [73, 20], [73, 21]]]},
  {"name": "Empty rings", "level": "country", "polygons": [[], [[0, 0], [1, 0], [1, 1]]]}
 ],
 "points": [
  {"name": "Bengaluru", "aliases": ["Bangalore"], "country": "India", "state": "Karnataka", "lon": 77.59, "lat": 12.97},
  {"name": "Pune", "aliases": [], "country": "India", "state": "Maharashtra", "lon": 73.86, "lat": 18.52},
  {"name": "Shirur", "country": "India", "state": "Maharashtra", "lon": 74.38, "lat": 18.83},
  {"name": "Shirur", "aliases": [5], "country": "India", "state": "Maharashtra", "lon": 73.9, "lat": 19.0}
 ]})";

// The cases address regions by their position in the asset, such as 0 for India, 2 for
// Maharashtra, 7 for the Pune district and 12 for the empty rings, so new features belong at the
// end. Scenes take the geometry by pointer, and each case keeps it in a local that outlives them.
Geometry world() { return load(QByteArray(kAsset)); }

// The world crumb is put in front, so crumbs({}) is a trail that holds just the root.
Json crumbs(std::initializer_list<std::pair<const char*, const char*>> levels) {
  Json out = Json::array({Json{{"key", "world"}, {"label", "World"}, {"level", "world"}}});
  for (const auto& [level, label] : levels) out.push_back(Json{{"key", label}, {"label", label}, {"level", level}});
  return out;
}
// The extra fields are written last and may replace a default, as can_open does for the closed
// place.
Json place(const char* label, const char* level, Json extra = Json::object()) {
  Json p{{"key", label}, {"label", label}, {"level", level}, {"can_open", true}};
  for (auto& [k, v] : extra.items()) p[k] = v;
  return p;
}
QStringList names(const std::vector<const Region*>& regions) {
  QStringList out;
  for (const Region* r : regions) out << r->name;
  return out;
}
// Seven units a character, capped at 118, and a fixed height keep label sizes independent of the
// fonts installed on the machine.
QSizeF fixedMeasure(const QString& text) { return {qMin(118.0, 7.0 * text.size()), 16}; }

TEST(SalesMapGeometryCases, ProjectionAndNames) {
  // The projection is linear, five units a degree: x is (lon + 180) · 5 and y is (90 - lat) · 5,
  // so north is at the top. For 72.8, 19.0 that is 252.8 · 5 = 1264 and 71 · 5 = 355.
  const struct {
    double lon, lat, x, y;
  } points[] = {{-180, 90, 0, 0}, {0, 0, 900, 450}, {72.8, 19.0, 1264, 355}};
  for (const auto& p : points) {
    const QPointF q = project(p.lon, p.lat);
    EXPECT_NEAR(q.x(), p.x, 1e-9) << p.lon;
    EXPECT_NEAR(q.y(), p.y, 1e-9) << p.lat;
  }
  // Names are compared in lower case without spaces, and older or longer spellings are led to one
  // form, so Orissa and Odisha meet at the same key.
  const std::pair<const char*, const char*> spellings[] = {
      {"Bangalore", "bengaluru"}, {"Orissa", "odisha"}, {"USA", "unitedstates"}, {"United States of America", "unitedstates"},
      {"Türkiye", "trkiye"},      {"Turkey", "turkiye"}, {"Pondicherry", "puducherry"}, {"Tamil Nadu", "tamilnadu"}};
  for (const auto& [in, out] : spellings) EXPECT_EQ(normal(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

TEST(SalesMapGeometryCases, RegionsAndPointsMatch) {
  const Geometry g = world();
  ASSERT_EQ(g.regions.size(), 13u);
  ASSERT_EQ(g.points.size(), 4u);
  EXPECT_EQ(g.points[3].aliases, (QStringList{"Shirur", "5"})) << "non-text aliases become text";
  // Three corners and the line that closes the ring make four path elements; the empty ring before
  // it adds none.
  EXPECT_EQ(g.regions[12].path.elementCount(), 4) << "an empty ring is skipped";
  // The arguments are the geometry, the node in view, the places listed under it, its crumbs and
  // whether the world level is on offer.
  const Scene india(&g, place("India", "country"), Json::array(), crumbs({{"country", "India"}}), true);
  // By name, with the country and state from the place or its crumbs; two candidates match none.
  EXPECT_EQ(india.match(place("Orissa", "state"))->name, "Odisha");
  EXPECT_EQ(india.match(place("Pondicherry", "state"))->name, "Puducherry");
  // A country is matched by name alone, so the India crumb does not stand in the way.
  EXPECT_EQ(india.match(place("USA", "country"))->name, "United States");
  EXPECT_EQ(india.match(place("Texas", "state")), nullptr) << "Texas is not a state of India";
  // A country given by the place itself goes before the one in the crumbs; without it, the check
  // above looks for Texas in India and finds nothing.
  EXPECT_EQ(india.match(place("Texas", "state", {{"country", "United States"}}))->name, "Texas");
  EXPECT_EQ(india.match(place("Twin", "state")), nullptr) << "two regions of one name";
  // The level has to agree as well: the asset has a Pune, but it is a district.
  EXPECT_EQ(india.match(place("Pune", "city")), nullptr) << "a city never has a region";
  const Scene karnataka(&g, place("Karnataka", "state"), Json::array(), crumbs({{"country", "India"}, {"state", "Karnataka"}}), true);
  EXPECT_EQ(karnataka.match(place("Bengaluru Urban", "district"))->name, "Bengaluru Urban");
  EXPECT_EQ(karnataka.match(place("Pune", "district")), nullptr) << "Pune lies in another state";
  // Town points: by alias in the place's state; a city's valid map_point wins when no town carries its name.
  EXPECT_EQ(karnataka.matchPoint(place("Bangalore", "city"))->position, project(77.59, 12.97));
  // No town in the asset has this name, so the coordinates sent with the place are used.
  const auto lonely = karnataka.matchPoint(place("Hosur Road", "city", {{"map_point", {{"lat", 12.9}, {"lon", 77.6}}}}));
  ASSERT_TRUE(lonely);
  EXPECT_EQ(lonely->position, project(77.6, 12.9));
  const Scene maharashtra(&g, place("Maharashtra", "state"), Json::array(), crumbs({{"country", "India"}, {"state", "Maharashtra"}}), true);
  // An ambiguous name gives no point at all, because choosing the first Shirur could put the dot
  // in the wrong town.
  EXPECT_FALSE(maharashtra.matchPoint(place("Shirur", "city"))) << "two town points of one name in one state";
  EXPECT_TRUE(maharashtra.matchPoint(place("Pune", "city")));
  EXPECT_FALSE(maharashtra.matchPoint(place("Pune", "district"))) << "a district is no town";
  // Out-of-range or broken points and bounds are ignored.
  for (const Json& bad : {Json{{"lat", 91}, {"lon", 10}}, Json{{"lat", 10}, {"lon", -181}}, Json{{"lat", "10"}, {"lon", 10}}, Json{{"lat", 10}}})
    EXPECT_FALSE(maharashtra.matchPoint(place("Nowhere", "city", {{"map_point", bad}}))) << bad.dump();
}

TEST(SalesMapGeometryCases, OutlinesDrawnByLevel) {
  const Geometry g = world();
  const Json twoCountries = Json::array({place("India", "country"), place("USA", "country")});
  const Json oneCountry = Json::array({place("India", "country")});
  const QStringList countries{"India", "United States", "Empty rings"};
  // The node, places, crumbs and world flag build the scene; drawn lists the outlines expected
  // from it.
  struct Case {
    const char* name;
    Json node, places, crumbs;
    bool showWorld;
    QStringList drawn;
  };
  // Twin stands here twice because both regions are drawn, even though the name is too ambiguous
  // to match either.
  const QStringList indianStates{"Maharashtra", "Odisha", "Puducherry", "Karnataka", "Twin", "Twin"};
  // Each level adds outlines to those above it: countries, then the states of the country, then
  // the districts of the state. A district view draws the same set as its state. A world with a
  // single country and no world level behaves like that country and leaves the other countries
  // out.
  const Case cases[] = {
      {"world", place("World", "world"), twoCountries, crumbs({}), true, countries},
      {"world, one country, showWorld", place("World", "world"), oneCountry, crumbs({}), true, countries},
      {"world, one country, no world", place("World", "world"), oneCountry, crumbs({}), false, QStringList{"India"} + indianStates},
      {"country", place("India", "country"), Json::array(), crumbs({{"country", "India"}}), true, countries + indianStates},
      {"state", place("Maharashtra", "state"), Json::array(), crumbs({{"country", "India"}, {"state", "Maharashtra"}}), true,
       countries + indianStates + QStringList{"Pune", "Thane"}},
      {"district", place("Pune", "district"), Json::array(), crumbs({{"country", "India"}, {"state", "Maharashtra"}, {"district", "Pune"}}),
       true, countries + indianStates + QStringList{"Pune", "Thane"}},
  };
  for (const Case& c : cases) {
    QStringList expected = c.drawn;
    QStringList got = names(Scene(&g, c.node, c.places, c.crumbs, c.showWorld).drawn());
    // File order: compare as the file lists them.
    std::sort(expected.begin(), expected.end());
    // Both lists are sorted, so order does not matter, but repeated names still count.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, expected) << c.name;
  }
}

TEST(SalesMapGeometryCases, SelectionBoundsRuleByRule) {
  const Geometry g = world();
  // These boxes come from the loaded regions, so the expected values follow the asset when its
  // outlines change.
  const QRectF indiaBox = g.regions[0].bounds, maharashtraBox = g.regions[2].bounds, puneBox = g.regions[7].bounds;
  const Json bounds{{"min_lat", 10}, {"min_lon", 70}, {"max_lat", 20}, {"max_lon", 80}};
  // Latitude grows upwards and y downwards, so the top left corner comes from the smallest
  // longitude and the largest latitude. Here (70, 20) and (80, 10) become (1250, 350) and (1300,
  // 400), and two units are added on each side.
  const QRectF grown = QRectF(project(70, 20), project(80, 10)).adjusted(-2, -2, 2, 2);
  // The full width of the map, with y from 50 to 850, which cuts the view at latitudes 80 and -80.
  const QRectF whole(QPointF(0, 50), QPointF(1800, 850));
  // A point has no extent, so it stands as a square of four units around its centre.
  const auto square = [](QPointF c) { return QRectF(c.x() - 2, c.y() - 2, 4, 4); };
  const Json world2 = Json::array({place("India", "country"), place("United States", "country")});
  QRectF both = g.regions[0].bounds.united(g.regions[1].bounds);
  // The padding is 12% of the longer side but at least 35. Both countries together span x from 60
  // to 1385, so it is 0.12 · 1325 = 159; for a single point's square the 35 applies.
  const double grow = std::max(35.0, 0.12 * std::max(both.width(), both.height()));
  // The number that opens each rule's name is its place in the order of precedence: the first rule
  // that applies gives the box.
  struct Case {
    const char* rule;
    Json node, places, crumbs;
    bool showWorld;
    QRectF expected;
  };
  // Bounds sent by the service serve a node the map cannot find, and invalid ones fall through to
  // the whole map. The United States has a fixed box because its own outline reaches x = 60 with
  // its second polygon, far left of the box's 250. In rule 8 the trail is walked from its end:
  // Nowhere has no region, so Maharashtra is taken.
  const Case cases[] = {
      {"1 bounds of an unmatched node", place("Somewhere", "state", {{"map_bounds", bounds}}), Json::array(), crumbs({}), true, grown},
      {"1 out-of-range bounds ignored", place("Somewhere", "state", {{"map_bounds", {{"min_lat", -91}, {"min_lon", 70}, {"max_lat", 20}, {"max_lon", 80}}}}),
       Json::array(), crumbs({}), true, whole},
      {"1 reversed bounds ignored", place("Somewhere", "state", {{"map_bounds", {{"min_lat", 20}, {"min_lon", 70}, {"max_lat", 10}, {"max_lon", 80}}}}),
       Json::array(), crumbs({}), true, whole},
      {"1 a matched node's bounds are not used", place("India", "country", {{"map_bounds", bounds}}), Json::array(), crumbs({{"country", "India"}}),
       true, indiaBox},
      {"2 world, one country, no world", place("World", "world"), Json::array({place("India", "country")}), crumbs({}), false, indiaBox},
      {"3 world: every place, padded", place("World", "world"), world2, crumbs({}), true, both.adjusted(-grow, -grow, grow, grow)},
      {"3 world: a point's square", place("World", "world"), Json::array({place("Atlantis", "city", {{"map_point", {{"lat", 0}, {"lon", 0}}}})}),
       crumbs({}), true, square(project(0, 0)).adjusted(-35, -35, 35, 35)},
      {"4 a node at a point", place("Bangalore", "city"), Json::array(), crumbs({{"country", "India"}, {"state", "Karnataka"}}), true,
       square(project(77.59, 12.97))},
      {"5 the United States' fixed box", place("USA", "country"), Json::array(), crumbs({{"country", "USA"}}), true,
       QRectF(QPointF(250, 195), QPointF(605, 335))},
      {"5 also as United States of America", place("United States of America", "country"), Json::array(), crumbs({}), true,
       QRectF(QPointF(250, 195), QPointF(605, 335))},
      {"6 its region", place("Maharashtra", "state"), Json::array(), crumbs({{"country", "India"}, {"state", "Maharashtra"}}), true, maharashtraBox},
      {"7 the district's region", place("Khed", "taluka", {{"district", "Pune"}}), Json::array(),
       crumbs({{"country", "India"}, {"state", "Maharashtra"}}), true, puneBox},
      {"8 the nearest crumb with a region", place("Khed", "taluka"), Json::array(),
       crumbs({{"country", "India"}, {"state", "Maharashtra"}, {"district", "Nowhere"}}), true, maharashtraBox},
      {"9 the whole map", place("World", "world"), Json::array(), crumbs({}), true, whole},
  };
  for (const Case& c : cases) EXPECT_EQ(Scene(&g, c.node, c.places, c.crumbs, c.showWorld).selectionBounds(), c.expected) << c.rule;
}

TEST(SalesMapGeometryCases, FitZoomWheelAndGestures) {
  // The fit centres the bounds at the smaller of the two scales, clamped to 0.1…60.
  View v{400, 385};
  // The fit keeps 60 of the width and 85 of the height free: (400 - 60) / 34 and (385 - 85) / 30
  // are both 10. The centre of the bounds, (117, 115), lands in the middle of the view.
  ASSERT_TRUE(fit(v, QRectF(100, 100, 34, 30)));
  EXPECT_DOUBLE_EQ(v.scale, 10.0);
  EXPECT_DOUBLE_EQ(v.fitScale, 10.0);
  EXPECT_EQ(v.toView(QPointF(117, 115)), QPointF(200, 192.5));
  // 340 / 0.01 would be a scale of 34000.
  ASSERT_TRUE(fit(v, QRectF(0, 0, 0.01, 0.01)));
  EXPECT_DOUBLE_EQ(v.scale, 60.0) << "clamped up";
  ASSERT_TRUE(fit(v, QRectF(0, 0, 1e6, 1e6)));
  EXPECT_DOUBLE_EQ(v.scale, 0.1) << "clamped down";
  // A region without width or height fits as a point's square rather than dividing by zero.
  ASSERT_TRUE(fit(v, QRectF(50, 50, 0, 0)));
  // The missing sides count as 4, so the scales would be 85 and 75; the smaller is still above the
  // limit and becomes 60.
  EXPECT_DOUBLE_EQ(v.scale, std::min(340.0 / 4, 300.0 / 4) > 60 ? 60.0 : std::min(340.0 / 4, 300.0 / 4));
  EXPECT_TRUE(std::isfinite(v.tx));
  View none{0, 300};
  EXPECT_FALSE(fit(none, QRectF(0, 0, 10, 10)));
  EXPECT_DOUBLE_EQ(none.scale, 0.1) << "a layout without size does not fit";

  // Zoom out from a fresh fit widens; zoom in then out comes back to the fit scale exactly.
  int widened = 0;
  // Counts the requests to widen and reports each one as carried out, which is what keeps the zoom
  // from being applied.
  const auto widen = [&] { return ++widened, true; };
  fit(v, QRectF(100, 100, 34, 30));
  const View fresh = v;
  // 10 · 0.625 = 6.25 lies below the fit scale, so the step asks for the wider place and does not
  // shrink the map.
  zoom(v, 0.625, widen);
  EXPECT_EQ(widened, 1);
  EXPECT_DOUBLE_EQ(v.scale, fresh.scale) << "a widening leaves the view";
  // 0.625 is 1 / 1.6, so a step in and a step out cancel: 10 to 16 and back to 10. Back at the fit
  // is not below it, so nothing widens.
  zoom(v, 1.6, widen);
  EXPECT_DOUBLE_EQ(v.scale, 16.0);
  zoom(v, 0.625, widen);
  EXPECT_EQ(widened, 1);
  EXPECT_DOUBLE_EQ(v.scale, 10.0);
  EXPECT_NEAR(v.toView(QPointF(117, 115)).x(), 200, 1e-9) << "the centre stays";
  // Where nothing widens (the root, or a world parent without showWorld), the zoom-out is applied, never below 0.1.
  View low{400, 385, 0.12, 0, 0, 0.12};
  // With the widening refused, 0.12 · 0.625 = 0.075 is applied and held at 0.1.
  zoom(low, 0.625, [] { return false; });
  EXPECT_DOUBLE_EQ(low.scale, 0.1);

  // The wheel: no sideways part and no Shift zooms by e^(−0.002·dy); otherwise it pans.
  View w{400, 385, 2, 10, 20, 1};
  // 2 · e^(-0.2) is about 1.64, still above the fit scale of 1, so no widening is asked for.
  wheel(w, 0, 100, false, widen);
  EXPECT_NEAR(w.scale, 2 * std::exp(-0.2), 1e-12);
  View p{400, 385, 2, 10, 20, 1};
  // With Shift held the same movement pans: ty goes from 20 to 20 - 100 = -80 and the scale is
  // left alone.
  wheel(p, 0, 100, true, widen);
  EXPECT_EQ(p.scale, 2);
  EXPECT_EQ(p.ty, -80);
  // A sideways part is enough to pan without Shift, and both parts are then subtracted.
  wheel(p, 30, 5, false, widen);
  EXPECT_EQ(p.tx, -20);
  EXPECT_EQ(p.ty, -85);

  // A gesture keeps the scene point under the fingers; ending below 0.7 of the fit widens.
  View g{400, 385, 2, 0, 0, 2};
  // At scale 2 without an offset the fingers at (100, 100) hold the scene point (50, 50), and
  // later updates keep that point under them.
  const Gesture start = gestureStart(g, QPointF(100, 100));
  // The factor applies to the scale at the start of the gesture, not to that of the last update: 2
  // · 0.5 = 1.
  gestureUpdate(g, start, 0.5, QPointF(120, 90));
  EXPECT_DOUBLE_EQ(g.scale, 1);
  EXPECT_EQ(g.toView(QPointF(50, 50)), QPointF(120, 90));
  widened = 0;
  // The scale of 1 is below 0.7 · 2 = 1.4, so letting go widens. During the gesture itself nothing
  // is opened.
  gestureEnd(g, start, widen);
  EXPECT_EQ(widened, 1);
  // A pinch may go up to 100, beyond the 60 at which a fit stops.
  gestureUpdate(g, start, 1000, QPointF(0, 0));
  EXPECT_DOUBLE_EQ(g.scale, 100) << "clamped";
}

TEST(SalesMapGeometryCases, WideningTargets) {
  const Geometry g = world();
  EXPECT_FALSE(Scene(&g, place("World", "world"), Json::array(), crumbs({}), true).widenTarget()) << "the root has no parent";
  // The target is the crumb one step above the node, returned whole so that it can be opened like
  // any other place.
  const auto parent = Scene(&g, place("India", "country"), Json::array(), crumbs({{"country", "India"}}), true).widenTarget();
  ASSERT_TRUE(parent);
  EXPECT_EQ((*parent)["level"], "world");
  EXPECT_FALSE(Scene(&g, place("India", "country"), Json::array(), crumbs({{"country", "India"}}), false).widenTarget())
      << "no world level on offer";
  // Turning the world level off does not matter here, since the parent is a state.
  const auto state = Scene(&g, place("Pune", "district"), Json::array(), crumbs({{"country", "India"}, {"state", "Maharashtra"}, {"district", "Pune"}}),
                           false).widenTarget();
  ASSERT_TRUE(state);
  EXPECT_EQ((*state)["label"], "Maharashtra");
}

TEST(SalesMapGeometryCases, DotsAndLabels) {
  const Geometry g = world();
  View v{600, 350};
  // Five towns of Karnataka and Maharashtra around a state: three labels, then dots only.
  Json places = Json::array();
  // All five lie inside Karnataka's outline, so the fitted view holds every dot.
  const std::pair<double, double> spots[] = {{74.5, 12}, {78, 12}, {74.5, 18}, {78, 18}, {76, 15}};
  for (int i = 0; i < 5; ++i)
    places.push_back(place(qPrintable(QStringLiteral("T%1").arg(i)), "city", {{"map_point", {{"lon", spots[i].first}, {"lat", spots[i].second}}}}));
  places.push_back(place("Closed", "city", {{"can_open", false}, {"map_point", {{"lon", 76}, {"lat", 14}}}}));
  // It has no coordinates and no town of that name exists, so there is nowhere to put a dot.
  places.push_back(place("Unknown", "city"));
  const Scene s(&g, place("Karnataka", "state"), places, crumbs({{"country", "India"}, {"state", "Karnataka"}}), true);
  fit(v, s.selectionBounds());
  Overlay o = overlay(s, v, fixedMeasure);
  EXPECT_EQ(o.dots.size(), 5u) << "neither the closed place nor the one the map cannot find";
  // Five dots, but no more than three labels, each with a line that ties it to its dot.
  EXPECT_EQ(o.chips.size(), 3u);
  EXPECT_EQ(o.leaders.size(), 3u);
  // Chips stay within the free part of the view: 4 from the left edge, 54 from the right and 40
  // from the bottom. They are at least 60 by 48 even when the text is as short as "T0".
  for (const Chip& c : o.chips) {
    EXPECT_GE(c.rect.left(), 4);
    EXPECT_LE(c.rect.right(), v.width - 54 + 1e-9) << "clear of the control column";
    EXPECT_LE(c.rect.bottom(), v.height - 40 + 1e-9) << "clear of the caption bar";
    EXPECT_GE(c.rect.width(), 60);
    EXPECT_LE(c.rect.width(), 138);
    EXPECT_GE(c.rect.height(), 48);
  }
  // The first candidate sits centred above its dot.
  EXPECT_EQ(o.chips[0].rect.center().x(), o.dots[0].at.x());
  // The chip ends 10 above the dot, so the label does not cover it.
  EXPECT_EQ(o.chips[0].rect.bottom(), o.dots[0].at.y() - 10);
  // A dot out of view gets nothing.
  View shifted = v;
  // Works on a copy, so the fitted view stays as it was.
  shifted.tx += 10000;
  EXPECT_TRUE(overlay(s, shifted, fixedMeasure).dots.empty());

  // Two dots at one spot: the second label moves up 52 when that is free; a third, with all five positions
  // taken or too far, gets none, and the next one still may have a label (the three are those placed).
  Json crowd = Json::array();
  // Six places at one point force the labels to compete for the same positions.
  for (const char* name : {"A", "B", "C", "D", "E", "F"})
    crowd.push_back(place(name, "city", {{"map_point", {{"lon", 76}, {"lat", 15}}}}));
  const Scene c(&g, place("Karnataka", "state"), crowd, crumbs({{"country", "India"}, {"state", "Karnataka"}}), true);
  fit(v, c.selectionBounds());
  o = overlay(c, v, fixedMeasure);
  ASSERT_EQ(o.dots.size(), 6u);
  ASSERT_GE(o.chips.size(), 2u);
  // With a chip 48 high, a step of 52 leaves a gap of 4 between the two.
  EXPECT_EQ(o.chips[1].rect.top(), o.chips[0].rect.top() - 52);
  for (std::size_t i = 0; i < o.chips.size(); ++i)
    for (std::size_t j = i + 1; j < o.chips.size(); ++j) {
      // Chips that merely share an edge do not count as overlapping.
      const QRectF a = o.chips[i].rect, b = o.chips[j].rect;
      EXPECT_FALSE(a.left() < b.right() && b.left() < a.right() && a.top() < b.bottom() && b.top() < a.bottom()) << i << " " << j;
    }
  for (const Chip& chip : o.chips) {
    // The dots coincide, so the first one serves for each chip. With chips 48 high, the centre
    // directly above is 34 away and the raised one 86; another step up would be 138, beyond the
    // limit.
    const QPointF d = chip.rect.center() - o.dots[0].at;
    EXPECT_LE(std::hypot(d.x(), d.y()), 90 + 1e-9) << "the 90 rule";
  }
  EXPECT_LE(o.chips.size(), 3u);

  // A node without places that the map can find is itself the selected place: a dot and a label, no tap.
  const Scene alone(&g, place("Bangalore", "city"), Json::array(), crumbs({{"country", "India"}, {"state", "Karnataka"}}), true);
  fit(v, alone.selectionBounds());
  o = overlay(alone, v, fixedMeasure);
  ASSERT_EQ(o.dots.size(), 1u);
  EXPECT_TRUE(o.dots[0].selected);
  EXPECT_EQ(o.dots[0].key, "selected-place");
  ASSERT_EQ(o.chips.size(), 1u);
  EXPECT_FALSE(o.chips[0].tappable);
}

TEST(SalesMapGeometryCases, BadAssetsAndTheCarriedOne) {
  // In turn: no text, cut-off JSON, the wrong top-level type, no features, a feature without
  // polygons, a coordinate that is text, a feature that is no object and a point without a
  // longitude. One bad entry rejects the whole asset, so a half-loaded map is never drawn.
  for (const char* bad : {"", "{", "[]", R"({"points": []})", R"({"features": [{"name": "X"}]})",
                          R"({"features": [{"name": "X", "polygons": [[[1, "a"]]]}]})", R"({"features": [5]})",
                          R"({"features": [], "points": [{"name": "P", "lat": 1}]})"})
    EXPECT_THROW(load(QByteArray(bad)), std::exception) << bad;
  // Where load() throws, the state object takes the error in and reports the map as unavailable,
  // so the screen around it keeps working.
  FinalSalesGeographyMapState map;
  map.loadText("{ not json");
  EXPECT_TRUE(map.unavailable());
  EXPECT_EQ(map.caption(), QStringLiteral("Map unavailable · details remain below"));
  // Later calls must still be accepted after the failed load: the scene, the layout and the zoom
  // go through and the height remains that of the layout.
  map.setScene(place("India", "country"), Json::array({place("Maharashtra", "state")}), crumbs({{"country", "India"}}), true);
  map.layout(390, 350);
  map.zoomIn();
  EXPECT_TRUE(map.dots().empty()) << "an empty scene: nothing matches";
  EXPECT_DOUBLE_EQ(map.mapHeight(), 350);
  EXPECT_EQ(map.info(), QStringLiteral("Dots show approximate place centres, not customer addresses or taluka boundaries. Only places "
                                       "with sales are labelled. Boundaries are for navigation."));

  // The carried asset: the sample books' states and towns, and the districts of their towns, all found.
  QFile f(QStringLiteral(":/Velmora/SalesMap/assets/geo/sales_map_geometry.json"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // This is the asset built into the program, not the small one above, so a regenerated file that
  // loses or renames one of these places fails here.
  const Geometry carried = load(f.readAll());
  const Scene india(&carried, place("India", "country"), Json::array(), crumbs({{"country", "India"}}), true);
  for (const char* state : {"Maharashtra", "Gujarat", "Karnataka", "Tamil Nadu", "Delhi"}) EXPECT_TRUE(india.match(place(state, "state"))) << state;
  const std::pair<const char*, const char*> towns[] = {{"Maharashtra", "Pune"},    {"Maharashtra", "Mumbai"},   {"Gujarat", "Surat"},
                                                       {"Karnataka", "Bangalore"}, {"Tamil Nadu", "Madurai"}, {"Delhi", "Rohini"}};
  // The places carry no coordinates of their own, so a hit can come from nowhere but the asset's
  // towns. Each is looked up within its own state.
  for (const auto& [state, town] : towns)
    EXPECT_TRUE(Scene(&carried, place(state, "state"), Json::array(), crumbs({{"country", "India"}, {"state", state}}), true)
                    .matchPoint(place(town, "city")))
        << town;
  EXPECT_TRUE(Scene(&carried, place("Karnataka", "state"), Json::array(), crumbs({{"country", "India"}, {"state", "Karnataka"}}), true)
                  .match(place("Bengaluru Urban", "district")));
}

TEST(SalesMapGeometryCases, TheStateRefitsAndWidens) {
  FinalSalesGeographyMapState map;
  map.loadText(kAsset);
  // Set before the layout so that label sizes do not depend on the machine's fonts.
  map.setMeasure(fixedMeasure);
  std::vector<Json> opened;
  // Opening a place and widening to a parent both arrive through this one callback, so the list
  // records them in order.
  map.onOpen = [&](const Json& j) { opened.push_back(j); };
  map.setScene(place("Maharashtra", "state"), Json::array({place("Pune", "district", {{"path", {"India", "Maharashtra", "Pune"}}})}),
               crumbs({{"country", "India"}, {"state", "Maharashtra"}}), true);
  // An empty size can come before the real one. The short wait lets a queued fit run, and the
  // scale must still be at its starting value.
  map.layout(0, 0);
  QTest::qWait(1);
  EXPECT_DOUBLE_EQ(map.scale(), 0.1) << "no fit before a real layout";
  map.layout(390, 350);
  // The fit is queued and not done inside layout(), so the check polls until the scale leaves 0.1
  // or a second has passed.
  ASSERT_TRUE(QTest::qWaitFor([&] { return map.scale() != 0.1; }, 1000)) << "the fit runs after the frame";
  const double fitted = map.scale();
  // Panning keeps the fit; a dot tap opens its place; the zoom-out from the fit opens the parent crumb.
  map.wheel(0, 0, true);
  // A factor of 1 with the fingers moving 30 to the right is a pure pan. It ends at the fit scale,
  // above the 0.7 limit, so nothing opens.
  map.gestureStart(10, 10);
  map.gestureUpdate(1, 40, 10);
  map.gestureEnd();
  EXPECT_DOUBLE_EQ(map.scale(), fitted);
  QTest::qWait(1);
  EXPECT_DOUBLE_EQ(map.scale(), fitted) << "the signature did not change: no refit";
  // Undoes the pan and puts the scale at the fit, which the dot check and the zoom-out below start
  // from.
  map.fit();
  ASSERT_EQ(map.dots().size(), 1u);
  map.openDot(0);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0]["label"], "Pune");
  // At the fit scale a zoom-out widens instead of shrinking, so the parent crumb is opened through
  // the same callback.
  map.zoomOut();
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[1]["label"], "India");
  // No touches while the caller reads.
  map.setTouchable(false);
  // The dot is still there, but the tap is ignored, so the list of opened places does not grow.
  map.openDot(0);
  EXPECT_EQ(opened.size(), 2u);
}

}  // namespace sales_map_geometry_test
