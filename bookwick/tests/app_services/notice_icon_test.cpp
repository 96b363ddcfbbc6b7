// The snack bar's icon: each kind draws its own mark, told apart by where its strokes fall.
#include "kits/base/notice_icon.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace notice_icon_test {

QImage drawn(const QString& kind) {
  QImage image(22, 22, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  NoticeIcon::draw(painter, kind);
  return image;
}

// Lit: mostly covered by a white stroke; dark: untouched. Points: the ring's right edge, the triangle's
// lower-left corner, the stem just above the middle, and the tick's corner.
struct Case {
  const char* kind;
  bool ring, triangleCorner, upperStem, tickCorner;
};

TEST(NoticeIconTest, EachKindDrawsItsOwnMark) {
  const Case cases[] = {
      {"warning", false, true, true, false},
      {"success", true, false, false, true},
      {"error", true, false, true, false},
      {"info", true, false, false, false},
      {"", true, false, false, false},  // anything else is info
  };
  const QPoint ring(20, 11), triangleCorner(2, 19), upperStem(11, 8), tickCorner(9, 14);
  for (const Case& c : cases) {
    const QImage image = drawn(QString::fromLatin1(c.kind));
    const auto expect = [&](QPoint p, bool lit, const char* what) {
      const int alpha = qAlpha(image.pixel(p));
      if (!lit) {
        EXPECT_EQ(alpha, 0) << c.kind << ": " << what;
        return;
      }
      EXPECT_GT(alpha, 160) << c.kind << ": " << what;
      EXPECT_EQ(qRed(image.pixel(p)), alpha) << c.kind << ": " << what << " is white";
    };
    expect(ring, c.ring, "ring");
    expect(triangleCorner, c.triangleCorner, "triangle corner");
    expect(upperStem, c.upperStem, "upper stem");
    expect(tickCorner, c.tickCorner, "tick corner");
  }
}

}  // namespace notice_icon_test
