// One bar of the margin contribution chart: where the bar and the zero line fall, and their colours.
#include "kits/final_shared/margin_contribution_bar.h"
#include "kits/base/app_brightness.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace margin_bar_test {

// Each row runs through the same checks, and its name is streamed into every one, so a failure
// tells which row broke.
TEST(MarginBar, ShapesOnTheSharedScale) {
  const OnbTheme& t = OnbTheme::light();
  const quint32 income = OnbTheme::base(OnbFamily::income);
  const quint32 expense = OnbTheme::base(OnbFamily::expense);
  // If the two families shared a colour, the colour column below could not tell a negative value
  // from a positive one.
  ASSERT_NE(income, expense);
  struct Case {
    const char* name;
    double start, end, value, zero, w, h;
    QRectF bar;
    quint32 colour;
    double lineX;
  };
  // The bar runs from the smaller ratio to the larger, whichever comes first: 0.25 and 0.75 of 200
  // give x 50 and width 100. It keeps 3 clear above and below, so height 30 leaves 24. The zero
  // line scales by width less one, as it is 1 wide: 0.25 × 199 = 49.75, and ratio 1.0 on 240 gives
  // 239, the last column.
  const Case cases[] = {
      {"forward", 0.25, 0.75, 120, 0.25, 200, 30, QRectF(50, 3, 100, 24), income, 49.75},
      {"reversed ratios", 0.75, 0.25, 120, 0.25, 200, 30, QRectF(50, 3, 100, 24), income, 49.75},
      {"negative, left of zero", 0.1, 0.4, -35.5, 0.4, 300, 20, QRectF(30, 3, 90, 14), expense, 119.6},
      {"zero value is income", 0.5, 0.5, 0, 0.5, 100, 20, QRectF(50, 3, 0, 14), income, 49.5},
      {"zero at the right edge", 0.2, 1.0, -1, 1.0, 240, 20, QRectF(48, 3, 192, 14), expense, 239},
      {"zero at the left edge", 0.0, 0.6, 5, 0.0, 240, 20, QRectF(0, 3, 144, 14), income, 0},
  };
  for (const Case& c : cases) {
    const MarginBarShapes s = marginBarShapes(t, c.start, c.end, c.value, c.zero, c.w, c.h);
    EXPECT_NEAR(s.bar.x(), c.bar.x(), 1e-9) << c.name;
    EXPECT_NEAR(s.bar.y(), c.bar.y(), 1e-9) << c.name;
    EXPECT_NEAR(s.bar.width(), c.bar.width(), 1e-9) << c.name;
    EXPECT_NEAR(s.bar.height(), c.bar.height(), 1e-9) << c.name;
    EXPECT_EQ(s.barColor, c.colour) << c.name;
    EXPECT_NEAR(s.zeroLine.x(), c.lineX, 1e-9) << c.name;
    EXPECT_EQ(s.zeroLine.width(), 1) << c.name;
    EXPECT_EQ(s.zeroLine.y(), 0) << c.name;
    EXPECT_EQ(s.zeroLine.height(), c.h) << c.name;
    EXPECT_EQ(s.lineColor, t.border) << c.name;
    // The zero line never leaves the row.
    EXPECT_LE(s.zeroLine.right(), c.w) << c.name;
  }
}

// The whole trimmed text must be a finite number: "12abc" gives 0, not 12. A NaN let through would
// fail here, since it equals nothing.
TEST(MarginBar, ValueTextReadsAsANumberOrZero) {
  const std::pair<const char*, double> cases[] = {
      {"-1250.50", -1250.5}, {" 42 ", 42}, {"0", 0}, {"-0", 0}, {"", 0}, {"NA", 0}, {"12abc", 0}, {"nan", 0},
      {"inf", 0}};
  for (const auto& [text, want] : cases) EXPECT_EQ(marginBarValue(QString::fromUtf8(text)), want) << text;
  // Unreadable text counts as 0, and so draws in the income colour.
  EXPECT_EQ(marginBarShapes(OnbTheme::light(), 0, 1, marginBarValue("oops"), 0, 10, 10).barColor,
            OnbTheme::base(OnbFamily::income));
}

TEST(MarginBar, ThePaintedItemDrawsItsShapesInTheThemesBorder) {
  for (const bool dark : {false, true}) {
    AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
    MarginContributionBar bar;
    bar.setSize(QSizeF(200, 20));
    // The ratios are reversed here as well: on 200 × 20 the bar covers x 60 to 160 and y 3 to 17,
    // which decides the pixels read below.
    bar.setStartRatio(0.8);
    bar.setEndRatio(0.3);
    bar.setZeroRatio(0.8);
    bar.setValue(QStringLiteral("-10"));
    QImage img(200, 20, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so the alpha checks mean something only after this
    // fill.
    img.fill(Qt::transparent);
    QPainter p(&img);
    bar.paint(&p);
    p.end();
    const OnbTheme& theme = OnbTheme::of(dark);
    EXPECT_EQ(img.pixel(100, 10), QColor::fromRgba(OnbTheme::base(OnbFamily::expense)).rgba());
    EXPECT_EQ(qAlpha(img.pixel(100, 1)), 0);  // inset from the top
    EXPECT_EQ(qAlpha(img.pixel(40, 10)), 0);  // left of the bar
    // Row 1 lies above the bar, so only the zero line can colour this pixel.
    EXPECT_EQ(img.pixel(159, 1), QColor::fromRgba(theme.border).rgba());  // (200 - 1) × 0.8 = 159.2
  }
  // The brightness is shared by the whole process, so tests that run later would otherwise start
  // in dark.
  AppBrightness::instance().set(AppBrightness::Brightness::Light);
}

}  // namespace margin_bar_test
