// Test main: gives every test binary an event loop (coroutines, sockets, timers) and a private
// app-support folder, so tests never touch a user's files or each other's.
#include <QDir>
#include <QTemporaryDir>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#ifdef VELMORA_TEST_GUI
#include <QApplication>
#else
#include <QCoreApplication>
#endif

int main(int argc, char** argv) {
  QTemporaryDir home(QDir::tempPath() + QStringLiteral("/velmora-test-XXXXXX"));
  qputenv("VELMORA_HOME", home.path().toUtf8());
#ifdef VELMORA_TEST_GUI
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
#else
  QCoreApplication app(argc, argv);
#endif
  QCoreApplication::setApplicationName(QStringLiteral("Velmora"));
  QCoreApplication::setOrganizationName(QStringLiteral("Velmora"));
  ::testing::InitGoogleMock(&argc, argv);
  return RUN_ALL_TESTS();
}
