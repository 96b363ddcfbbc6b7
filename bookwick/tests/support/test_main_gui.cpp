// Test main for screen tests: as the plain one, with a widgets application that renders offscreen.
#include "tests/support/test_support.h"

#include <QApplication>

int main(int argc, char** argv) {
  return testing_support::runTestMain(argc, argv, [](int& count, char** args) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::unique_ptr<QCoreApplication>(new QApplication(count, args));
  });
}
