/*
 * Checks the start window twice over: as Main.qml loaded through QmlHarness, and as the window
 * built in C++ by program_launch, which must draw the same picture. The harness tests load a QML
 * file, show its window where a picture is needed, and read back its size, image and collected
 * warnings. The comparison test puts one placeholder screen through both windows and compares the
 * grabs. AppInfo's phone setting and the Navigator are shared by the whole process, so the order
 * of steps and the reset after the phone test matter to later tests.
 */
#include "kits/base/app_info.h"
#include "kits/base/navigator.h"
#include "kits/base/screen_registry.h"
#include "program_window.h"
#include "tests/support/qml_harness.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QImage>
#include <QQuickWindow>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <memory>
#include <QtQml/qqmlextensionplugin.h>
#include <gtest/gtest.h>

// The plugin is linked statically; without this reference the linker could drop it and the Velmora
// QML module would not load.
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
  // The picture is in device pixels: a 1280 wide window at ratio 2 gives 2560.
  EXPECT_EQ(shot.width(), harness.window()->width() * harness.window()->devicePixelRatio());
  EXPECT_TRUE(harness.warnings().isEmpty());
}

TEST(StartWindow, PhoneSettingOpensAPhoneSizedWindow) {
  // Set before the load, as the window takes its size from it.
  AppInfo::setPhone(true);
  {
    QmlHarness harness;
    ASSERT_NE(harness.load(QUrl(QStringLiteral("qrc:/Velmora/Main.qml"))), nullptr);
    EXPECT_EQ(harness.window()->width(), 390);
    EXPECT_EQ(harness.window()->height(), 844);
    harness.window()->show();
    EXPECT_FALSE(harness.savePng(QStringLiteral("start_window_phone")).isEmpty());
  }
  // Left on, it would give the next test's Main.qml window the phone size.
  AppInfo::setPhone(false);
}

// The program's own window (made in C++, shown before the program loads, the root view put into it) draws
// a screen exactly as Main.qml's window, which the screen tests picture, draws it.
TEST(StartWindow, TheProgramsOwnWindowDrawsAsMainQmlDoes) {
  ScreenRegistry::registerPlaceholder(QStringLiteral("startWindowExample"), QStringLiteral("Purchase orders"));
  // These outlive the block, since the harness and its window are gone by the time of the
  // comparison.
  QImage fromMain;
  QColor mainColour;
  {
    QmlHarness harness;
    ASSERT_NE(harness.load(QUrl(QStringLiteral("qrc:/Velmora/Main.qml"))), nullptr);
    harness.window()->show();
    Navigator::instance().replaceAll(QStringLiteral("startWindowExample"));
    harness.settle(300);
    fromMain = harness.window()->grabWindow();
    mainColour = harness.window()->color();
  }
  QQmlEngine engine;
  engine.addImportPath(QStringLiteral("qrc:/"));
  // Declared after the engine, so it is destroyed first, while the engine still lives.
  const std::unique_ptr<QQuickWindow> window(program_launch::makeRootWindow(false));
  window->show();
  // Before the first screen: the splash's colour, as the launcher drew it.
  EXPECT_EQ(window->grabWindow().pixelColor(640, 400), QColor::fromRgb(program_launch::kSplashColour));
  QStringList errors;
  QQuickItem* root = program_launch::hostRootView(engine, window.get(), &errors);
  ASSERT_NE(root, nullptr) << errors.join(QLatin1Char('\n')).toStdString();
  // Asked for again, now that the second root view exists to show it.
  Navigator::instance().replaceAll(QStringLiteral("startWindowExample"));
  program_launch::tintRootWindow(root);
  QElapsedTimer settling;
  // No harness runs here, so events are pumped by hand for the same 300 ms the first window had.
  settling.start();
  while (settling.elapsed() < 300) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  const QImage fromProgram = window->grabWindow();
  ASSERT_EQ(fromProgram.size(), fromMain.size());
  // RGB32 leaves alpha out, so only the colours must match.
  EXPECT_EQ(fromProgram.convertToFormat(QImage::Format_RGB32), fromMain.convertToFormat(QImage::Format_RGB32));
  // Where no page covers it (between pages), the window shows the theme's background, as Main.qml's does.
  EXPECT_EQ(window->color(), mainColour);
}

TEST(QmlHarness, CatchesWarningsAViewRaises) {
  QTemporaryDir dir;
  QFile file(dir.filePath(QStringLiteral("Broken.qml")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("import QtQuick\nItem { width: missingId.width }\n");
  file.close();
  QmlHarness harness;
  // An unknown id fails only its binding: the item still loads, and the error arrives as a
  // warning.
  EXPECT_NE(harness.load(QUrl::fromLocalFile(file.fileName())), nullptr);
  ASSERT_FALSE(harness.warnings().isEmpty());
  EXPECT_TRUE(harness.warnings().join(QLatin1Char(' ')).contains(QStringLiteral("missingId")));
  harness.clearWarnings();  // provoked on purpose
}

}  // namespace start_window_test
