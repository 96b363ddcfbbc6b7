// The report kit's small views side by side, light and dark, at 700 and 1200 px and text scale 1.0 and
// 1.3, with the row-count menu open; saved for a person to look at.
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "tests/support/qml_harness.h"
#include "tests/support/test_support.h"
#include "tests/support/all_shown.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>

namespace report_kit_gallery_test {

TEST(ReportKitGallery, LightAndDarkAtTwoWidthsAndTwoTextScales) {
  const QUrl url = QUrl::fromLocalFile(QStringLiteral(VELMORA_REPORT_VIEWS_TEST_DIR "/ReportKitGallery.qml"));
  for (const bool dark : {false, true})
    for (const int width : {700, 1200})
      for (const double scale : {1.0, 1.3}) {
        AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
        testing_support::run(FontScaleNotifier::instance().setScale(scale));
        QmlHarness h;
        h.stepAnimations();
        QObject* root = h.load(url, {}, QSize(width, width < 1000 ? 1260 : 880));
        ASSERT_NE(root, nullptr) << h.warnings().join('\n').toStdString();
        auto* content = h.window()->contentItem();
        // The kit's own decisions reach the screen: the hero, the three chips, the menu's entries.
        const auto heroes = allShownNamed(content, QStringLiteral("heroFigure"));
        ASSERT_EQ(heroes.size(), 1);
        EXPECT_EQ(heroes[0]->property("text").toString(), QString::fromUtf8("₹1.23 Cr"));
        QStringList chips;
        for (auto* t : allShownNamed(content, QStringLiteral("deltaFigure"))) chips << t->property("text").toString();
        EXPECT_EQ(chips, (QStringList{"-4.2%", "0.0%", "+12.5%"}));
        QMetaObject::invokeMethod(h.find(QStringLiteral("galleryRowCount")), "open");
        h.settle(250);
        QStringList entries;
        for (auto* e : allShownNamed(content, QStringLiteral("rowCountEntry"))) entries << e->property("label").toString();
        EXPECT_EQ(entries, (QStringList{"10", "15", "25", "All"}));
        // Nothing reaches past the window's right edge.
        for (const char* card : {"heroCard", "rankCard", "switchCard"}) {
          auto* item = qobject_cast<QQuickItem*>(h.find(QString::fromLatin1(card)));
          ASSERT_TRUE(item);
          EXPECT_LE(item->mapToScene(QPointF(item->width(), 0)).x(), width - 24 + 0.5) << card;
        }
        const QString name = QStringLiteral("report_kit_%1_%2%3")
                                 .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"))
                                 .arg(width)
                                 .arg(scale > 1 ? QStringLiteral("_x1.3") : QString());
        EXPECT_FALSE(h.savePng(name).isEmpty()) << name.toStdString();
      }
  AppBrightness::instance().set(AppBrightness::Brightness::Light);
  testing_support::run(FontScaleNotifier::instance().setScale(1.0));
}

}  // namespace report_kit_gallery_test
