#include "kits/base/app_info.h"
#include "tests/support/qml_harness.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QImage>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <gtest/gtest.h>

Q_IMPORT_QML_PLUGIN(VelmoraPlugin)

namespace start_window_test {

TEST(StartWindow, HoldsTheNavigatorWithoutQmlWarnings) {
  QmlHarness harness;
  QObject* root = harness.load(QUrl(QStringLiteral("qrc:/Velmora/Main.qml")));
  ASSERT_NE(root, nullptr) << harness.warnings().join(QLatin1Char('\n')).toStdString();
  ASSERT_NE(harness.window(), nullptr);
  EXPECT_EQ(harness.window()->title(), QStringLiteral("Velmora"));
  EXPECT_NE(harness.find(QStringLiteral("navigator")), nullptr);
  EXPECT_EQ(harness.window()->width(), 1280);
  harness.window()->show();
  const QString png = harness.savePng(QStringLiteral("start_window"));
  ASSERT_FALSE(png.isEmpty());
  const QImage shot(png);
  EXPECT_EQ(shot.width(), harness.window()->width() * harness.window()->devicePixelRatio());
  EXPECT_TRUE(harness.warnings().isEmpty());
}

TEST(StartWindow, PhoneSettingOpensAPhoneSizedWindow) {
  AppInfo::setPhone(true);
  {
    QmlHarness harness;
    ASSERT_NE(harness.load(QUrl(QStringLiteral("qrc:/Velmora/Main.qml"))), nullptr);
    EXPECT_EQ(harness.window()->width(), 390);
    EXPECT_EQ(harness.window()->height(), 844);
    harness.window()->show();
    EXPECT_FALSE(harness.savePng(QStringLiteral("start_window_phone")).isEmpty());
  }
  AppInfo::setPhone(false);
}

TEST(QmlHarness, CatchesWarningsAViewRaises) {
  QTemporaryDir dir;
  QFile file(dir.filePath(QStringLiteral("Broken.qml")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("import QtQuick\nItem { width: missingId.width }\n");
  file.close();
  QmlHarness harness;
  EXPECT_NE(harness.load(QUrl::fromLocalFile(file.fileName())), nullptr);
  ASSERT_FALSE(harness.warnings().isEmpty());
  EXPECT_TRUE(harness.warnings().join(QLatin1Char(' ')).contains(QStringLiteral("missingId")));
  harness.clearWarnings();  // provoked on purpose
}

}  // namespace start_window_test
