// The timeline rail: the shapes of one point (line, halo, dot or ring) in the palette of the theme in use,
// and the painted item following the app's theme.
#include "kits/report/views/timeline_rail.h"
#include "kits/base/app_brightness.h"
#include "tests/support/qml_harness.h"

#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>

namespace timeline_rail_test {

// The tests go from plain geometry to drawn pixels: railShapes turns a theme, a RailLook and a
// height into strokes and circles that are compared by value, railNeedsRepaint is asked about
// pairs of looks, and then a TimelineRail is painted, first into a QImage and after that from QML.
// Rendered colours go through nearColour, which allows 8 steps per channel and leaves alpha out,
// so opacity is checked separately where it matters. The app's brightness is shared by the whole
// process, so the tests that set it put Light back when they end.
bool nearColour(QRgb got, quint32 want) {
  return std::abs(qRed(got) - qRed(want)) <= 8 && std::abs(qGreen(got) - qGreen(want)) <= 8 &&
         std::abs(qBlue(got) - qBlue(want)) <= 8;
}

// Keeps just the y of each stroke's start, in the order of the strokes, so a dash pattern compares
// as a plain list of numbers.
std::vector<double> strokeStarts(const RailShapes& s) {
  std::vector<double> out;
  for (const RailStroke& k : s.strokes) out.push_back(k.from.y());
  return out;
}

TEST(TimelineRailTest, TheLastPointDrawsOnlyItsDot) {
  for (const bool dashed : {false, true}) {
    // A height of 60 leaves ample room for a line, so the empty stroke list comes from the last
    // flag and not from a lack of space.
    const RailShapes s = railShapes(OnbTheme::light(), {.last = true, .dashed = dashed}, 60);
    EXPECT_TRUE(s.strokes.empty());
    ASSERT_EQ(s.circles.size(), 1u);
    EXPECT_EQ(s.circles[0], (RailCircle{QPointF(4, 9), 3.5, OnbTheme::light().muted, 0}));
  }
}

TEST(TimelineRailTest, DashedStrokesStartEverySixFromEightWhileAboveTheBottom) {
  struct Case {
    double height;
    std::vector<double> starts;
  } const cases[] = {{30, {8, 14, 20, 26}}, {26, {8, 14, 20}}, {26.5, {8, 14, 20, 26}}, {8, {}}, {3, {}}};
  // A dash is drawn while its start is strictly above the bottom: at height 26 the start at 26 is
  // left out, at 26.5 it is in. At height 8 even the first start fails the test, so nothing is
  // drawn.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.height);
    const RailShapes s = railShapes(OnbTheme::light(), {.dashed = true}, c.height);
    EXPECT_EQ(strokeStarts(s), c.starts);
    for (const RailStroke& k : s.strokes) {
      // Dashes are not clipped: at height 26.5 the last one runs from 26 to 28, past the bottom.
      EXPECT_EQ(k.to, k.from + QPointF(0, 2));
      EXPECT_EQ(k.from.x(), 4);
      EXPECT_EQ(k.width, 1);
      EXPECT_EQ(k.color, 0xFFE5E7EBu);
    }
  }
  const RailShapes solid = railShapes(OnbTheme::light(), {}, 30);
  ASSERT_EQ(solid.strokes.size(), 1u);
  EXPECT_EQ(solid.strokes[0], (RailStroke{QPointF(4, 8), QPointF(4, 30), 0xFFE5E7EBu, 1}));
}

TEST(TimelineRailTest, AHighlightedHollowPointHasHaloCardCentreAndAccentRing) {
  for (const OnbTheme* theme : {&OnbTheme::light(), &OnbTheme::dark()}) {
    SCOPED_TRACE(theme->isDark);
    const RailShapes s = railShapes(*theme, {.highlighted = true, .hollow = true}, 30);
    ASSERT_EQ(s.circles.size(), 3u);
    // The halo is the accent with its alpha replaced by 0x1F: in the light theme 0xFF1A6FD8
    // becomes 0x1F1A6FD8. The position in the list counts too, with the halo first, the
    // card-coloured disc over it and the ring last.
    EXPECT_EQ(s.circles[0], (RailCircle{QPointF(4, 9), 7, (0x1Fu << 24) | (theme->accent & 0xFFFFFFu), 0}));
    EXPECT_EQ(s.circles[1], (RailCircle{QPointF(4, 9), 4, theme->card, 0}));
    EXPECT_EQ(s.circles[2], (RailCircle{QPointF(4, 9), 4, theme->accent, 1.5}));
    // Not highlighted: no halo, the ring in the muted colour.
    const RailShapes plain = railShapes(*theme, {.hollow = true}, 30);
    ASSERT_EQ(plain.circles.size(), 2u);
    EXPECT_EQ(plain.circles[1].color, theme->muted);
  }
  // The palettes themselves: accent, border and card of each theme.
  EXPECT_EQ(OnbTheme::light().accent, 0xFF1A6FD8u);
  EXPECT_EQ(OnbTheme::dark().accent, 0xFF93C5FDu);
  EXPECT_EQ(OnbTheme::dark().border, 0xFF2C2C3Au);
  EXPECT_EQ(OnbTheme::dark().card, 0xFF1E1E2Au);
  EXPECT_EQ(OnbTheme::light().card, 0xFFFFFFFFu);
}

TEST(TimelineRailTest, RepaintsExactlyWhenThePaletteOrAFlagDiffers) {
  const RailLook plain;
  EXPECT_FALSE(railNeedsRepaint(OnbTheme::light(), plain, OnbTheme::light(), plain));
  EXPECT_TRUE(railNeedsRepaint(OnbTheme::light(), plain, OnbTheme::dark(), plain));
  // One flag is changed at a time, so a comparison that forgets a field fails for that field.
  for (RailLook changed : {RailLook{.highlighted = true}, RailLook{.last = true}, RailLook{.hollow = true},
                           RailLook{.dashed = true}})
    EXPECT_TRUE(railNeedsRepaint(OnbTheme::light(), plain, OnbTheme::light(), changed));
}

// The item as a view uses it: the theme of the app, drawn pixels where the shapes say.
TEST(TimelineRailTest, TheItemPaintsInTheDarkPaletteUnderTheDarkTheme) {
  // The destructor also runs when an assertion leaves the test early. Declared before the rail, it
  // resets the brightness after the rail is gone.
  struct Reset {
    ~Reset() { AppBrightness::instance().set(AppBrightness::Brightness::Light); }
  } reset;
  // Starting from Light makes the later switch to Dark a real change, whichever theme was set
  // before.
  AppBrightness::instance().set(AppBrightness::Brightness::Light);
  TimelineRail rail;
  rail.setSize(QSizeF(12, 40));
  rail.setHighlighted(true);
  int changes = 0;
  QObject::connect(&rail, &TimelineRail::lookChanged, [&] { ++changes; });
  rail.setHighlighted(true);
  EXPECT_EQ(changes, 0) << "the same flag again is no change";
  AppBrightness::instance().set(AppBrightness::Brightness::Dark);
  EXPECT_TRUE(rail.darkTheme());
  // The one change comes from the theme: lookChanged reports a new palette as well as a new flag.
  EXPECT_EQ(changes, 1);

  QImage image(12, 40, QImage::Format_ARGB32);
  // A new QImage holds undefined pixels, and the alpha checks below need a transparent ground.
  image.fill(Qt::transparent);
  {
    // The inner scope ends the painter before the pixels are read.
    QPainter p(&image);
    rail.paint(&p);
  }
  EXPECT_EQ(image.pixel(4, 9), OnbTheme::dark().accent) << "the dot's centre";
  // A line one pixel wide centred on x = 4 covers 3.5 to 4.5, so it may land in column 3 or 4
  // depending on how it is rasterised; the column that was painted is taken.
  const QRgb line = image.pixel(qAlpha(image.pixel(4, 30)) ? 4 : 3, 30);
  EXPECT_GT(qAlpha(line), 0) << "the line below";
  EXPECT_TRUE(nearColour(line, OnbTheme::dark().border)) << std::hex << line;
  EXPECT_EQ(qAlpha(image.pixel(10, 30)), 0) << "nothing beside the line";
  // The pixel's centre (8.5, 12.5) is about 5.7 from the point's centre (4, 9), between the dot's
  // 3.5 and the halo's 7.
  const QRgb halo = image.pixel(8, 12);  // inside the halo (radius 7), outside the dot
  EXPECT_TRUE(nearColour(halo, OnbTheme::dark().accent)) << std::hex << halo;
  EXPECT_GT(qAlpha(halo), 0);
  // The halo's alpha is 0x1F, or 31; an opaque disc in the accent colour would pass the colour
  // check but not this one.
  EXPECT_LT(qAlpha(halo), 80);
}

// As a view places it: the QML type of the report kit, drawn in each theme.
TEST(TimelineRailTest, AScreenDrawsItInTheThemeInUse) {
  struct Reset {
    ~Reset() { AppBrightness::instance().set(AppBrightness::Brightness::Light); }
  } reset;
  for (const bool dark : {false, true}) {
    // Set before the view loads, so the item has to pick up the theme at creation and not from a
    // change signal.
    AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
    QmlHarness harness;
    harness.stepAnimations();
    QObject* root = harness.load(QUrl::fromLocalFile(QStringLiteral(VELMORA_TIMELINE_RAIL_TEST_DIR "/RailGallery.qml")),
                                 {}, QSize(200, 150));
    ASSERT_NE(root, nullptr);
    harness.settle();
    TimelineRail* highlighted = nullptr;
    // A std::function because the lambda calls itself for the children.
    std::function<void(QQuickItem*)> find = [&](QQuickItem* item) {
      if (item->objectName() == QLatin1String("rail1")) highlighted = qobject_cast<TimelineRail*>(item);
      for (QQuickItem* child : item->childItems()) find(child);
    };
    find(qobject_cast<QQuickItem*>(root));
    ASSERT_NE(highlighted, nullptr);
    EXPECT_EQ(highlighted->darkTheme(), dark);
    EXPECT_TRUE(highlighted->hollow() && highlighted->dashed() && highlighted->highlighted());
    EXPECT_FALSE(harness.savePng(dark ? QStringLiteral("timeline_rail_dark") : QStringLiteral("timeline_rail_light"))
                     .isEmpty());
    // QML reports failed bindings as warnings while the view still loads, so a non-null root alone
    // proves little.
    EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warnings().join('\n').toStdString();
  }
}

}  // namespace timeline_rail_test
