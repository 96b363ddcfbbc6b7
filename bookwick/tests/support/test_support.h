#pragma once
// Shared helpers for the test binaries.
#include "core/async.h"

#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>
#include <string>
#include <vector>

class QCoreApplication;

namespace testing_support {

// Runs a task to completion on a nested event loop and gives its result (or rethrows its failure).
template <typename T>
T run(QCoro::Task<T> task) {
  return waitForTask(std::move(task));
}

// Pumps events until `done` holds or `limit` has passed, and gives `done`'s last answer. A count of rounds is no
// limit: with nothing queued a round returns at once, so a slow reply from another thread outlasts it.
bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(30));

// The body of every test main: a private app-support folder for the whole run, then the application
// object `makeApp` builds, then every test.
using MakeTestApp = std::unique_ptr<QCoreApplication> (*)(int& argc, char** argv);
int runTestMain(int argc, char** argv, MakeTestApp makeApp);

// A folder's test binary can hold several test entries' files. An entry runs only the tests whose file is
// among `ownFiles`, within the run's own `--gtest_filter`: this gives that filter. Every test must lie in one
// of `binaryFiles`; the ones that do not are put in `orphans` (a test in a header would otherwise run nowhere).
struct RegisteredTest {
  std::string suite;
  std::string name;
  std::string file;
};
std::string entryFilter(const std::string& filter, const std::vector<RegisteredTest>& tests,
                        const QStringList& ownFiles, const QStringList& binaryFiles, QStringList* orphans);

// A folder under the build tree for files a person may want to look at (screenshots and the like).
QString outputDir(const QString& sub = QString());

// What this process holds, from /proc (Linux): its threads, its resident memory (after the allocator has
// given back what it holds free, so memory still held is memory still in use) and the peak of it since the
// last resetPeakResident().
int threadCount();
qint64 residentKb();
qint64 peakResidentKb();
void resetPeakResident();

// A fresh, empty folder removed with the object; also the app-support folder while it lives.
class TempHome {
 public:
  TempHome();
  ~TempHome();
  const QString& path() const { return path_; }

 private:
  QString path_;
  QByteArray previous_;
  bool hadPrevious_;
};

}  // namespace testing_support
