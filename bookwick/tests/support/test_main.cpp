// Test main: gives every test binary an event loop (coroutines, sockets, timers) and a private
// app-support folder, so tests never touch a user's files or each other's.
#include "tests/support/test_support.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
  return testing_support::runTestMain(argc, argv, [](int& count, char** args) {
    return std::unique_ptr<QCoreApplication>(new QCoreApplication(count, args));
  });
}
